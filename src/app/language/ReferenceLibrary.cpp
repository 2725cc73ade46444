#include "ReferenceLibrary.h"

namespace korvel {

TReferenceLibrary::TReferenceLibrary(std::function<std::string()> folder) : folder_(std::move(folder)) {}

const TReference& TReferenceLibrary::Reference() {
    if (!reference_) {
        reference_ = TReference::LoadFolder(folder_());
        if (!reference_->Errors().empty() && OnProblems) OnProblems(reference_->Errors());
    }
    return *reference_;
}

} // namespace korvel
