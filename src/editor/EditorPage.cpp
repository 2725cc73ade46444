#include "EditorPage.h"

#include "CodeEditor.h"
#include "FileIO.h"
#include "PageCommands.h"
#include "RuleHighlighter.h"
#include "PaletteColors.h"

#include <QFile>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvel {

namespace {

std::string LocalPath(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

} // namespace

void TEditorPage::SetUpEditor(TCodeEditor& editor, TCustomHighlighter* highlighter, QMenu* popupMenu) {
    editor.SetHighlighter(highlighter);
    editor.SetBorderStyle(bsNone);
    editor.SetOptions(editor.Options() - eoScrollPastEol);
    editor.SetScrollBars(ssVertical);
    editor.SetPopupMenu(popupMenu);
    TGutter& gutter = editor.Gutter();
    gutter.ShowLineNumbers = true;
    gutter.ShowBreakpoints = true;
    gutter.AutoSize = true;
    gutter.BorderStyle = gbsNone;
    gutter.DigitCount = 3;
    gutter.LeftOffset = 2;
    gutter.Gradient = true;
    gutter.GradientSteps = 8;
    gutter.GradientEndColor = cl3DLight;
}

TEditorPage::TEditorPage(QWidget* owner, IPageCommands& commands, QMenu* popupMenu, const std::string& rulesPath)
    : QWidget(owner), commands_(commands), highlighter_(std::make_unique<TRuleHighlighter>()) {
    // A missing rules file is no error: the text shows in the editor's plain style. A FIFO or a
    // device of that name counts as missing, so that it cannot block the new page.
    if (FileExists(rulesPath)) highlighter_->LoadFromFile(rulesPath);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Editor = new TCodeEditor(this);
    layout->addWidget(Editor);
    SetUpEditor(*Editor, highlighter_.get(), popupMenu);
    setFocusProxy(Editor);

    savedVersion_ = Editor->Model().TextVersion();
    // Before the editor hears of the same change, so that its report finds the page up to date.
    Editor->Lines().AddListener(this);

    // Last, so that none of the settings above is reported.
    Editor->OnStatusChange = [this](TCodeEditor& sender, TStatusChanges changes) { EditorStatusChange(sender, changes); };
}

TEditorPage::~TEditorPage() {
    // The editor is a child and goes after the highlighter; it must not keep using it.
    Editor->OnStatusChange = nullptr;
    Editor->Lines().RemoveListener(this);
    Editor->SetHighlighter(nullptr);
}

void TEditorPage::SetDisplayName(const QString& name) {
    displayName_ = name;
    if (QTabWidget* tabs = PageControl()) tabs->setTabText(tabs->indexOf(this), TabCaption());
}

QString TEditorPage::TabCaption() const {
    QString caption = displayName_;
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void TEditorPage::LoadFromFile(const QString& fileName) {
    Editor->Lines().LoadFromFile(LocalPath(fileName));
    loadedFrom_ = fileName;
}

void TEditorPage::SaveToFile(const QString& fileName) {
    Editor->Lines().SaveToFile(LocalPath(fileName));
    changedOutsideUndo_ = false;
    savedVersion_ = Editor->Model().TextVersion();
}

void TEditorPage::MarkChangedOutsideUndo() {
    changedOutsideUndo_ = true;
    Modified = true;
    if (IsActivePage()) UpdateUndoState();
}

bool TEditorPage::HasUnsavedText() const {
    return Modified && (changedOutsideUndo_ || Editor->Model().TextVersion() != savedVersion_);
}

void TEditorPage::LinesReset() {
    // Loaded text is the file's. The editor may have reported the change before this page heard
    // of it, so the rules are applied again.
    changedOutsideUndo_ = false;
    savedVersion_ = Editor->Model().TextVersion();
    if (IsActivePage()) UpdateUndoState();
}

void TEditorPage::TextAppended(TTextPos) { changedOutsideUndo_ = true; }

QTabWidget* TEditorPage::PageControl() const {
    // A tab widget keeps its pages in a stack of its own.
    QWidget* stack = parentWidget();
    if (qobject_cast<QStackedWidget*>(stack) == nullptr) return nullptr;
    return qobject_cast<QTabWidget*>(stack->parentWidget());
}

bool TEditorPage::IsActivePage() const {
    const QTabWidget* tabs = PageControl();
    return tabs != nullptr && tabs->currentWidget() == this;
}

void TEditorPage::EditorStatusChange(TCodeEditor&, TStatusChanges) {
    if (!IsActivePage()) return;
    UpdateUndoState();
    commands_.ApplySelectionRule(Editor->SelLength());
}

void TEditorPage::UpdateUndoState() {
    const int undoCount = Editor->UndoCount();
    const bool hasFileName = !FileName.isEmpty();
    commands_.ApplyUndoRule(undoCount, hasFileName);
    if (undoCount == 0 && changedOutsideUndo_) commands_.ApplyUnsavedTextRule(hasFileName);
    Modified = undoCount > 0 || changedOutsideUndo_;
    commands_.ApplyRedoRule(Editor->RedoCount());
}

} // namespace korvel
