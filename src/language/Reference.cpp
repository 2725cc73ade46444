#include "Reference.h"

#include "AsciiCase.h"
#include "DirectoryListing.h"
#include "FileIO.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace korvel {

namespace {

// Services sort by interrupt, then AH, then the AH entry before its AX entries.
uint32_t ServiceOrder(uint8_t interrupt, uint8_t ah, std::optional<uint8_t> al) {
    return static_cast<uint32_t>(interrupt) << 17 | static_cast<uint32_t>(ah) << 9 |
           (al ? 0x100u | *al : 0u);
}

uint32_t ServiceOrder(const TServiceNumber& number) { return ServiceOrder(number.Interrupt, number.Ah, number.Al); }

// What makes two entries the same one: the kind and the word, or the service's number.
std::string UniqueKey(const TReferenceEntry& entry, std::string_view word) {
    std::string key(1, static_cast<char>('a' + static_cast<int>(entry.Kind)));
    if (entry.Kind == TReferenceKind::Service) return key + std::to_string(ServiceOrder(entry.Service));
    for (const char c : word) key += AsciiUpper(c);
    return key;
}

bool WordBefore(const TReferenceWord& a, const TReferenceWord& b) {
    const int order = CompareIgnoringCase(a.Word, b.Word);
    if (order != 0) return order < 0;
    return a.Entry->Kind < b.Entry->Kind;
}

} // namespace

TReference TReference::FromSources(const std::vector<TReferenceSource>& sources) {
    TReference reference;
    std::vector<TReferenceEntry> read;
    for (const TReferenceSource& source : sources) ReadReferenceText(source.Text, source.Name, read, reference.errors_);
    reference.Add(std::move(read));
    return reference;
}

TReference TReference::LoadFolder(const std::string& folder) {
    TReference reference;
    std::vector<TReferenceEntry> read;
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    size_t files = 0;
    for (const TDirectoryEntry& file : ListDirectory(folder, "*.ref")) {
        if (file.IsDirectory) continue;
        const std::string path = base + file.Name;
        ++files;
        try {
            ReadReferenceText(ReadFileBytes(path), path, read, reference.errors_);
        } catch (const std::runtime_error& error) {
            reference.errors_.push_back({path, 0, error.what()});
        }
    }
    if (files == 0) reference.errors_.push_back({folder, 0, "no reference files (*.ref) here"});
    reference.Add(std::move(read));
    return reference;
}

void TReference::Add(std::vector<TReferenceEntry> read) {
    // Keys of the entries kept, so that a second entry for the same word and kind is refused.
    std::unordered_map<std::string, const TReferenceEntry*> kept;
    entries_.reserve(read.size());
    for (TReferenceEntry& entry : read) {
        const TReferenceEntry* earlier = nullptr;
        std::string duplicated;
        if (entry.Kind == TReferenceKind::Service) {
            const auto found = kept.find(UniqueKey(entry, {}));
            if (found != kept.end()) earlier = found->second;
        } else {
            for (const std::string& word : entry.Words) {
                const auto found = kept.find(UniqueKey(entry, word));
                if (found != kept.end()) {
                    earlier = found->second;
                    duplicated = word;
                    break;
                }
            }
        }
        if (earlier != nullptr) {
            const std::string what = entry.Kind == TReferenceKind::Service
                                         ? ServiceNumberText(entry.Service)
                                         : duplicated + " (" + std::string(ReferenceKindName(entry.Kind)) + ")";
            errors_.push_back({entry.File, entry.Line,
                               what + " is described already at " + earlier->File + ":" + std::to_string(earlier->Line)});
            continue;
        }
        // entries_ was reserved for all, so the addresses taken here stay valid.
        entries_.push_back(std::move(entry));
        const TReferenceEntry& added = entries_.back();
        if (added.Kind == TReferenceKind::Service) {
            kept.emplace(UniqueKey(added, {}), &added);
        } else {
            for (const std::string& word : added.Words) kept.emplace(UniqueKey(added, word), &added);
        }
    }
    Index();
    CheckLinks();
}

void TReference::Index() {
    words_.clear();
    services_.clear();
    counts_ = {};
    for (const TReferenceEntry& entry : entries_) {
        ++counts_[static_cast<size_t>(entry.Kind)];
        if (entry.Kind == TReferenceKind::Service) services_.push_back(&entry);
        for (const std::string& word : entry.Words) words_.push_back({word, &entry});
    }
    std::sort(words_.begin(), words_.end(), WordBefore);
    std::sort(services_.begin(), services_.end(), [](const TReferenceEntry* a, const TReferenceEntry* b) {
        return ServiceOrder(a->Service) < ServiceOrder(b->Service);
    });
}

void TReference::CheckLinks() {
    for (TReferenceEntry& entry : entries_) {
        auto& links = entry.SeeAlso;
        for (auto link = links.begin(); link != links.end();) {
            if (Follow(*link) != nullptr) {
                ++link;
                continue;
            }
            const std::string target = link->Service ? ServiceNumberText(*link->Service)
                                       : link->Kind  ? std::string(ReferenceKindName(*link->Kind)) + " " + link->Word
                                                     : link->Word;
            errors_.push_back({entry.File, entry.Line, entry.Name() + ": \"see\" names " + target + ", which has no entry"});
            link = links.erase(link);
        }
    }
}

const TReferenceEntry* TReference::Find(std::string_view word, TReferenceKind kind) const {
    for (const TReferenceEntry* entry : FindAll(word)) {
        if (entry->Kind == kind) return entry;
    }
    return nullptr;
}

std::vector<const TReferenceEntry*> TReference::FindAll(std::string_view word) const {
    std::vector<const TReferenceEntry*> found;
    auto at = std::lower_bound(words_.begin(), words_.end(), word, [](const TReferenceWord& item, std::string_view key) {
        return CompareIgnoringCase(item.Word, key) < 0;
    });
    for (; at != words_.end() && EqualsIgnoringCase(at->Word, word); ++at) found.push_back(at->Entry);
    return found;
}

std::vector<TReferenceWord> TReference::WordsStartingWith(std::string_view prefix) const {
    std::vector<TReferenceWord> found;
    auto at = std::lower_bound(words_.begin(), words_.end(), prefix, [](const TReferenceWord& item, std::string_view key) {
        return CompareIgnoringCase(item.Word, key) < 0;
    });
    for (; at != words_.end() && at->Word.size() >= prefix.size() &&
           EqualsIgnoringCase(at->Word.substr(0, prefix.size()), prefix);
         ++at) {
        found.push_back(*at);
    }
    return found;
}

const TReferenceEntry* TReference::ExactService(uint8_t interrupt, uint8_t ah, std::optional<uint8_t> al) const {
    const uint32_t key = ServiceOrder(interrupt, ah, al);
    const auto at = std::lower_bound(services_.begin(), services_.end(), key, [](const TReferenceEntry* entry, uint32_t k) {
        return ServiceOrder(entry->Service) < k;
    });
    return at != services_.end() && ServiceOrder((*at)->Service) == key ? *at : nullptr;
}

const TReferenceEntry* TReference::FindService(uint8_t interrupt, uint8_t ah, std::optional<uint8_t> al) const {
    const TReferenceEntry* exact = al ? ExactService(interrupt, ah, al) : nullptr;
    return exact != nullptr ? exact : ExactService(interrupt, ah, std::nullopt);
}

std::vector<const TReferenceEntry*> TReference::Services(uint8_t interrupt) const {
    std::vector<const TReferenceEntry*> found;
    for (const TReferenceEntry* entry : services_) {
        if (entry->Service.Interrupt == interrupt) found.push_back(entry);
    }
    return found;
}

const TReferenceEntry* TReference::Follow(const TReferenceLink& link) const {
    if (link.Service) return ExactService(link.Service->Interrupt, link.Service->Ah, link.Service->Al);
    if (link.Kind) return Find(link.Word, *link.Kind);
    const std::vector<const TReferenceEntry*> found = FindAll(link.Word);
    return found.empty() ? nullptr : found.front();
}

} // namespace korvel
