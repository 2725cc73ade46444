#include "TemplatesManager.h"

// Placeholder until the library is written: an empty library.
namespace korvel {

void TTemplatesManager::LoadTemplates(std::string_view) {}

int32_t TTemplatesManager::Count() const { return static_cast<int32_t>(entries_.size()); }

void TTemplatesManager::FillList(std::vector<std::string>& items) const {
    items.clear();
    for (const RTemplate& entry : entries_) items.push_back(entry.Description);
}

std::string TTemplatesManager::ExtractNamePart(std::string_view fileName, bool) { return std::string(fileName); }

} // namespace korvel
