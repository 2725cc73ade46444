// The everyday editing commands beyond the clipboard: Select all and Clear of the Edit menu, and
// the toolbar's Find... (ToolButton15), Replace... (ToolButton16) and Go to line...
// (ToolButton17), with their keys and the bars below the editor that they open.
//
// The toolbar buttons have no menu items, so their keys are actions of the window that follow the
// button's state: a key acts only while its button is enabled, else it goes on to the focused
// widget, as a disabled menu item's key does.
#include "MainForm.h"

#include "CodeEditor.h"
#include "EditorPage.h"
#include "FindBar.h"
#include "GoToLineBar.h"
#include "SearchController.h"

#include <QAction>
#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvel {

namespace {

// Keeps an action enabled exactly while a button is.
class TEnabledFollower final : public QObject {
public:
    TEnabledFollower(QToolButton& button, QAction& action) : QObject(&action), button_(button), action_(action) {
        action_.setEnabled(button_.isEnabled());
        button_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &button_ && event->type() == QEvent::EnabledChange) action_.setEnabled(button_.isEnabled());
        return QObject::eventFilter(watched, event);
    }

private:
    QToolButton& button_;
    QAction& action_;
};

} // namespace

QWidget* TmainForm::CreateSearchBars(QWidget& parent) {
    auto* bars = new QWidget(&parent);
    auto* layout = new QVBoxLayout(bars);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FindBar = new TFindBar(bars);
    GoToLineBar = new TGoToLineBar(bars);
    layout->addWidget(FindBar);
    layout->addWidget(GoToLineBar);
    return bars;
}

void TmainForm::AddButtonShortcut(QToolButton* button, const QKeySequence& key, void (TmainForm::*handler)()) {
    auto* action = new QAction(this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    new TEnabledFollower(*button, *action);
    ConnectCommand(action, handler);
}

void TmainForm::ConnectSearchCommands() {
    search_ = new TSearchController(*this, *FindBar, *GoToLineBar);
    ConnectCommand(Selectall1, &TmainForm::Selectall1Click);
    ConnectCommand(Clear1, &TmainForm::Clear1Click);
    ConnectCommand(ToolButton15, &TmainForm::ToolButton15Click);
    ConnectCommand(ToolButton16, &TmainForm::ToolButton16Click);
    ConnectCommand(ToolButton17, &TmainForm::ToolButton17Click);
    AddButtonShortcut(ToolButton15, QKeySequence(Qt::CTRL | Qt::Key_F), &TmainForm::ToolButton15Click);
    AddButtonShortcut(ToolButton15, QKeySequence(Qt::Key_F3), &TmainForm::FindNextClick);
    AddButtonShortcut(ToolButton15, QKeySequence(Qt::SHIFT | Qt::Key_F3), &TmainForm::FindPreviousClick);
    AddButtonShortcut(ToolButton16, QKeySequence(Qt::CTRL | Qt::Key_H), &TmainForm::ToolButton16Click);
    AddButtonShortcut(ToolButton17, QKeySequence(Qt::CTRL | Qt::Key_G), &TmainForm::ToolButton17Click);
}

void TmainForm::Selectall1Click() {
    if (TEditorPage* page = ActivePage()) page->Editor->SelectAll();
}

void TmainForm::Clear1Click() {
    if (TEditorPage* page = ActivePage()) page->Editor->ClearSelection();
}

void TmainForm::ToolButton15Click() { search_->ShowFind(false); }

void TmainForm::ToolButton16Click() { search_->ShowFind(true); }

void TmainForm::ToolButton17Click() { search_->ShowGoToLine(); }

void TmainForm::FindNextClick() { search_->FindNext(); }

void TmainForm::FindPreviousClick() { search_->FindPrevious(); }

} // namespace korvel
