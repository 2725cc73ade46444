// Bytes from files and error messages, shown as text: UTF-8 when valid, else Windows-1251.
#pragma once

#include <QString>

#include <string_view>

namespace korvel {

QString TextFromBytes(std::string_view bytes);

} // namespace korvel
