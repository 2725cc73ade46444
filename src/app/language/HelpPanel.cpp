/*
 * Builds the docked reference panel and keeps its three views in step: the list of rows, the
 * article shown and a stack of earlier links. Every way of showing something ends in Follow, which
 * turns a link into an entry, an interrupt's function list or the first page, writes its HTML,
 * pushes the previous link when asked to, and selects the matching row. The rows are made once, on
 * the first showing, and made again by Retranslate, with rowOfLink_ mapping each link to its row.
 * choosing_ is set while the panel itself moves the list's current row, so that the list's handler
 * does not follow that row and push history a second time.
 */
#include "HelpPanel.h"

#include "AsciiCase.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace korvel {

namespace {

// Each row keeps its article link under this role; choosing or activating a row reads it back.
constexpr int kLinkRole = Qt::UserRole;

// The length is passed, so the view need not end in a null byte.
QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

THelpPanel::THelpPanel(QWidget& window, TReferenceLibrary& library, std::function<TArticleTexts()> texts)
    : QDockWidget(&window), library_(library), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("ReferencePanel"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout();
    Search = new QLineEdit(body);
    Search->setObjectName(QStringLiteral("ReferenceSearch"));
    Search->setClearButtonEnabled(true);
    BackButton = new QToolButton(body);
    BackButton->setObjectName(QStringLiteral("ReferenceBackBtn"));
    BackButton->setEnabled(false);
    ContentsButton = new QToolButton(body);
    ContentsButton->setObjectName(QStringLiteral("ReferenceIndexBtn"));
    bar->addWidget(Search, 1);
    bar->addWidget(BackButton);
    bar->addWidget(ContentsButton);
    layout->addLayout(bar);

    auto* splitter = new QSplitter(Qt::Vertical, body);
    Index = new QListWidget(splitter);
    Index->setObjectName(QStringLiteral("ReferenceIndex"));
    Index->setUniformItemSizes(true);
    EntryView = new QTextBrowser(splitter);
    EntryView->setObjectName(QStringLiteral("ReferenceEntryView"));
    // Links are not loaded by the browser; anchorClicked hands them to Follow, which keeps the
    // history.
    EntryView->setOpenLinks(false);
    splitter->addWidget(Index);
    splitter->addWidget(EntryView);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);
    setWidget(body);
    // Focusing the panel puts the keyboard in the search field.
    setFocusProxy(Search);

    connect(Search, &QLineEdit::textChanged, this, [this](const QString& text) { Filter(text); });
    connect(Search, &QLineEdit::returnPressed, this, [this] { ShowFirstFound(); });
    // Catches Down in the search field; see eventFilter.
    Search->installEventFilter(this);
    connect(Index, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // Skipped while the panel sets the row itself, which would otherwise follow the same link
        // again and push history.
        if (item != nullptr && !choosing_) Follow(item->data(kLinkRole).toString().toStdString(), true);
    });
    connect(Index, &QListWidget::itemActivated, this, [this] { EntryView->setFocus(); });
    connect(EntryView, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { Follow(link.toString().toStdString(), true); });
    connect(BackButton, &QToolButton::clicked, this, [this] { Back(); });
    connect(ContentsButton, &QToolButton::clicked, this, [this] { Follow(std::string(kIndexLink), true); });
    // Alt+Left and Esc act only while the focus is inside the panel.
    auto* back = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, [this] { Back(); });
    auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(leave, &QShortcut::activated, this, [this] {
        if (OnLeave) OnLeave();
    });
    // Shown by its menu item, it opens at the first page.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible) return;
        Fill();
        // The first showing opens the first page without a history entry.
        if (shown_.empty()) Follow(std::string(kIndexLink), false);
    });
}

void THelpPanel::ShowEntry(const TReferenceEntry& entry) {
    Fill();
    show();
    raise();
    // Clearing the search shows every row again, so the entry's row can be selected and scrolled
    // to.
    Search->clear();
    Follow(EntryLink(library_.Reference(), entry), true);
}

void THelpPanel::ShowFunctions(uint8_t interrupt) {
    Fill();
    show();
    raise();
    Search->clear();
    Follow(InterruptLink(interrupt), true);
}

void THelpPanel::ShowIndex() {
    Fill();
    show();
    raise();
    Follow(std::string(kIndexLink), true);
    // The old search text is selected, so a typed word replaces it.
    Search->setFocus();
    Search->selectAll();
}

// The link is followed with remember false, so the page left is not pushed. Example: showing A,
// then B, then C gives history [A, B]; Back shows B with history [A], and C is not kept.
bool THelpPanel::Back() {
    if (history_.empty()) return false;
    const std::string link = history_.back();
    history_.pop_back();
    Follow(link, false);
    return true;
}

void THelpPanel::Retranslate() {
    // Before the first fill there are no rows; Fill reads the texts in the language of that
    // moment.
    if (!filled_) return;
    FillRows();
    // Same link as shown_, so the article is rewritten and nothing is pushed.
    if (!shown_.empty()) Follow(shown_, false);
}

// Down in the search field moves to the list and, when no visible row is current, selects the
// first visible one; that selection follows its link like a user's choice. The key is consumed so
// the field does not see it.
bool THelpPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Search && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        Index->setFocus();
        if (Index->currentItem() == nullptr || Index->currentItem()->isHidden()) {
            for (int row = 0; row < Index->count(); ++row) {
                if (!Index->item(row)->isHidden()) {
                    Index->setCurrentRow(row);
                    break;
                }
            }
        }
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

void THelpPanel::Fill() {
    if (filled_) return;
    filled_ = true;
    FillRows();
}

void THelpPanel::FillRows() {
    const TReference& reference = library_.Reference();
    const TArticleTexts texts = texts_();
    // Clearing and adding rows can change the current item; choosing_ keeps that from following
    // links.
    choosing_ = true;
    Index->clear();
    rowOfLink_.clear();
    const auto addRow = [&](const TReferenceEntry& entry, const std::string& name, bool showKind) {
        const std::string title = texts.Of(entry).Title;
        const std::string kind = texts.KindName(entry.Kind);
        const std::string link = EntryLink(reference, entry);
        // emplace keeps the first row when a link comes twice.
        rowOfLink_.emplace(link, Index->count());
        // A row reads "name (kind) — title", with the kind only where the word is ambiguous; the
        // accessible text always names the kind.
        auto* row = new QListWidgetItem(Utf8(name + (showKind ? " (" + kind + ")" : "") + " — " + title), Index);
        row->setData(kLinkRole, Utf8(link));
        row->setData(Qt::AccessibleTextRole, Utf8(name + ", " + kind + ": " + title));
    };
    const std::vector<TReferenceWord>& words = reference.Words();
    for (size_t i = 0; i < words.size(); ++i) {
        // A word of several kinds (AND, the instruction and the operator) says which row is which.
        const auto sameWord = [&](size_t other) {
            return other < words.size() && EqualsIgnoringCase(words[other].Word, words[i].Word);
        };
        // Same words must be next to each other in Words() for this to see them. Example: rows i-1
        // and i both spelled "and" in any case both show their kind; row 0 checks only its
        // follower.
        addRow(*words[i].Entry, std::string(words[i].Word), (i > 0 && sameWord(i - 1)) || sameWord(i + 1));
    }
    std::vector<const TReferenceEntry*> services;
    for (const TReferenceEntry& entry : reference.Entries()) {
        if (entry.Kind == TReferenceKind::Service) services.push_back(&entry);
    }
    // Ordered by interrupt, then AH, then functions without AL before those with one, then by AL.
    // Example: AH 2 without AL, then AH 2 with AL 0, then AH 2 with AL 1.
    std::sort(services.begin(), services.end(), [](const TReferenceEntry* a, const TReferenceEntry* b) {
        const TServiceNumber& x = a->Service;
        const TServiceNumber& y = b->Service;
        return std::tuple(x.Interrupt, x.Ah, x.Al.has_value(), x.Al.value_or(0)) <
               std::tuple(y.Interrupt, y.Ah, y.Al.has_value(), y.Al.value_or(0));
    });
    for (const TReferenceEntry* entry : services) addRow(*entry, IndexName(*entry, {}), false);
    choosing_ = false;
    // The current search is applied again to the new rows.
    Filter(Search->text());
}

void THelpPanel::Follow(const std::string& link, bool remember) {
    const TReference& reference = library_.Reference();
    const std::optional<TArticleTarget> target = FollowArticleLink(reference, link);
    // An unknown link changes nothing: neither history nor what is shown.
    if (!target) return;
    // Pushed only when something was shown and the link differs, so following the same link twice
    // adds one entry at most.
    if (remember && !shown_.empty() && shown_ != link) history_.push_back(shown_);
    shown_ = link;
    const TArticleTexts texts = texts_();
    const std::string html = target->Entry != nullptr ? FullArticle(reference, *target->Entry, texts)
                             : target->Interrupt    ? ServiceListArticle(reference, *target->Interrupt, texts)
                                                    : IndexArticle(reference, texts);
    EntryView->setHtml(Utf8(html));
    BackButton->setEnabled(!history_.empty());

    // The list follows: the entry's row, or none for a page without one.
    const auto row = rowOfLink_.find(link);
    choosing_ = true;
    if (row == rowOfLink_.end()) {
        // A page without a row, such as the first page, leaves no row selected.
        Index->setCurrentRow(-1);
    } else {
        Index->setCurrentRow(row->second);
        Index->scrollToItem(Index->item(row->second));
    }
    choosing_ = false;
}

// Matches anywhere in the row's text, kind and title included, ignoring case; an empty or blank
// search shows every row.
void THelpPanel::Filter(const QString& text) {
    const QString wanted = text.trimmed();
    for (int row = 0; row < Index->count(); ++row) {
        QListWidgetItem* item = Index->item(row);
        item->setHidden(!wanted.isEmpty() && !item->text().contains(wanted, Qt::CaseInsensitive));
    }
}

// Enter picks the first visible row that begins with the search text, else the first visible row.
// Example: with visible rows "LOAD — …" then "ADD — …", searching "ad" shows ADD.
void THelpPanel::ShowFirstFound() {
    const QString wanted = Search->text().trimmed();
    int first = -1;
    for (int row = 0; row < Index->count(); ++row) {
        const QListWidgetItem* item = Index->item(row);
        if (item->isHidden()) continue;
        if (first < 0) first = row;
        if (item->text().startsWith(wanted, Qt::CaseInsensitive)) {
            first = row;
            break;
        }
    }
    if (first >= 0) Follow(Index->item(first)->data(kLinkRole).toString().toStdString(), true);
}

} // namespace korvel
