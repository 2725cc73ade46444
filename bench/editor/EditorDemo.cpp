// A window with one code editor set up as an editor page sets it up, for looking at the control
// by hand: korvel_editor_demo [file]. Not installed.
#include "BenchHighlighter.h"
#include "CodeEditor.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>

using namespace korvel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::unique_ptr<TCustomHighlighter> highlighter = bench::MakeBenchHighlighter();
    TCodeEditor editor;
    editor.setObjectName(QStringLiteral("Editor"));
    editor.SetHighlighter(highlighter.get());
    editor.SetBorderStyle(bsNone);
    editor.SetOptions(editor.Options() - eoScrollPastEol);
    editor.SetScrollBars(ssVertical);
    QMenu menu;
    menu.addAction(QStringLiteral("Cut"), &editor, &TCodeEditor::CutToClipboard);
    menu.addAction(QStringLiteral("Copy"), &editor, &TCodeEditor::CopyToClipboard);
    menu.addAction(QStringLiteral("Paste"), &editor, &TCodeEditor::PasteFromClipboard);
    editor.SetPopupMenu(&menu);
    TGutter& gutter = editor.Gutter();
    gutter.ShowLineNumbers = true;
    gutter.AutoSize = true;
    gutter.BorderStyle = gbsNone;
    gutter.DigitCount = 3;
    gutter.LeftOffset = 2;
    gutter.Gradient = true;
    gutter.GradientSteps = 8;
    gutter.GradientEndColor = cl3DLight;
    QObject::connect(&editor, &TCodeEditor::ErrorRaised, &editor,
                     [&editor](const QString& message) { QMessageBox::critical(&editor, QStringLiteral("Error"), message); });
    if (argc > 1) {
        try {
            editor.Lines().LoadFromFile(argv[1]);
        } catch (const std::exception& error) {
            QMessageBox::critical(nullptr, QStringLiteral("Error"), QString::fromUtf8(error.what()));
        }
    }
    editor.resize(800, 560);
    editor.show();
    return QApplication::exec();
}
