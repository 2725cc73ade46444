#include "ReferenceLibrary.h"

namespace korvel {

TReferenceLibrary::TReferenceLibrary(std::function<std::string()> folder) : folder_(std::move(folder)) {}

const TReference& TReferenceLibrary::Reference() {
    if (!reference_) reference_ = TReference::LoadFolder(folder_());
    return *reference_;
}

} // namespace korvel
