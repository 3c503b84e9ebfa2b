#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/EditorAction.h"
#include "Markloom/WebViewProviders.h"

namespace Markloom {

// Carries out the formatting commands of one editor: every EditorAction becomes a
// call to the page and one public operation stands for each page command (the
// context menu's formatting items are FormattingMenuPlugin's). Everything is a
// silent no-op once the editor's bridge is gone.
class FormattingPlugin : public BasePlugin, public EditorCommands {
    Q_OBJECT
public:
    explicit FormattingPlugin(QObject *parent = nullptr);
    ~FormattingPlugin() override;

    void applyFormat(const QString &mark);
    void insertHeading(int level);
    void setParagraph();
    void toggleList(const QString &kind);
    void toggleCodeBlock();
    void toggleBlockquote();
    void insertCodeBlock();
    void insertHorizontalRule();
    void insertTable();
    void insertLink();
    void insertWikiLink();
    void insertMathBlock();
    void undo();
    void redo();

    void performEditorAction(const EditorAction &action) override;

private:
    void send(const QString &method, const QVariantList &args = {});

};

} // namespace Markloom
