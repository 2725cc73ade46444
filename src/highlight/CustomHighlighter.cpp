#include "CustomHighlighter.h"

#include <algorithm>

namespace korvel {

static_assert(TCustomHighlighter::DefaultWordBreakSet.Count() == 22);

void TCustomHighlighter::AddSubscriber(IHighlighterSubscriber* subscriber) {
    if (std::find(subscribers_.begin(), subscribers_.end(), subscriber) == subscribers_.end()) {
        subscribers_.push_back(subscriber);
    }
}

void TCustomHighlighter::RemoveSubscriber(IHighlighterSubscriber* subscriber) {
    subscribers_.erase(std::remove(subscribers_.begin(), subscribers_.end(), subscriber), subscribers_.end());
}

void TCustomHighlighter::NotifyAttributesChanged() {
    // A subscriber may unsubscribe while it is told, so the list is copied first.
    const std::vector<IHighlighterSubscriber*> subscribers = subscribers_;
    for (IHighlighterSubscriber* subscriber : subscribers) {
        if (std::find(subscribers_.begin(), subscribers_.end(), subscriber) != subscribers_.end()) {
            subscriber->HighlighterAttributesChanged(*this);
        }
    }
}

} // namespace korvel
