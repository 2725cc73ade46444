// A main window started in a scratch workspace, for the tests of documents, command states and
// the templates panel: the dialogs are scripted, the workspace holds the shipped rules file
// unless a test says otherwise, and helpers reach the pages and type into them.
#pragma once

#include "AppTestSupport.h"

#include "CodeEditor.h"
#include "EditorPage.h"

#include <QAction>
#include <QFile>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace korvel {

class TDocumentSession {
public:
    // `settings` is the text of Settings.ini; `rules` that of Syntax.hgl (none when null).
    explicit TDocumentSession(const QByteArray& settings = "[Main]\nLanguage=English\nEnableTemplates=1\n",
                              const QByteArray* rules = &ShippedRules()) {
        workspace_ = std::make_unique<TWorkspace>();
        workspace_->Write("Settings.ini", settings);
        if (rules != nullptr) workspace_->Write("Syntax.hgl", *rules);
        for (const char* tool : {"TASM.EXE", "TLINK.EXE", "TD.EXE"}) workspace_->Write(tool, "MZ");
        windows_ = StartForTest(Dialogs);
    }
    ~TDocumentSession() {
        windows_ = {};
        workspace_.reset(); // back to the first working directory
    }
    TDocumentSession(const TDocumentSession&) = delete;
    TDocumentSession& operator=(const TDocumentSession&) = delete;

    static const QByteArray& ShippedRules() {
        static const QByteArray rules = [] {
            QFile file(QStringLiteral(KORVEL_SOURCE_DIR "/data/Syntax.hgl"));
            if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read data/Syntax.hgl");
            return file.readAll();
        }();
        return rules;
    }

    TmainForm& Main() const { return *windows_.mainForm; }
    const TWorkspace& Workspace() const { return *workspace_; }
    QString PathOf(const QString& name) const { return workspace_->Path() + QLatin1Char('/') + name; }
    void Write(const QString& name, const QByteArray& bytes) const { workspace_->Write(name, bytes); }
    QByteArray Read(const QString& name) const {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    int Count() const { return Main().PageControl->count(); }
    TEditorPage& Page(int index) const {
        TEditorPage* page = Main().Page(index);
        if (page == nullptr) qFatal("no page at %d", index);
        return *page;
    }
    TEditorPage& Active() const {
        TEditorPage* page = Main().ActivePage();
        if (page == nullptr) qFatal("no active page");
        return *page;
    }
    int ActiveIndex() const { return Main().PageControl->currentIndex(); }
    QStringList TabTexts() const {
        QStringList texts;
        for (int i = 0; i < Count(); ++i) texts << Main().PageControl->tabText(i);
        return texts;
    }

    // Commands as the user gives them: through the menu item or the toolbar button.
    void New() const { Main().New1->trigger(); }
    void Open(const QString& path) {
        Dialogs.OpenAnswers.push_back(path);
        Main().Open1->trigger();
    }
    // New, then one character typed: a modified document.
    TEditorPage& NewModified() {
        New();
        TEditorPage& page = Active();
        Type(page, QStringLiteral("x"));
        return page;
    }
    static void Type(TEditorPage& page, const QString& text) { QTest::keyClicks(page.Editor, text); }

    static bool Enabled(const QObject* control) { return control->property("enabled").toBool(); }

    TScriptedDialogs Dialogs;

private:
    std::unique_ptr<TWorkspace> workspace_;
    TApplicationWindows windows_;
};

} // namespace korvel
