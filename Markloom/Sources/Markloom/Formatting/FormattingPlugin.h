#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/EditorAction.h"
#include "Markloom/WebViewProviders.h"

#include <memory>

namespace Markloom {

class SelectionPlugin;

// Carries out the formatting commands of one editor: every EditorAction becomes a
// call to the page, one public operation stands for each page command, and the
// context menu gains "Format" (the block types, the current one checked) and "Font"
// (the inline marks with their shortcuts). Everything is a silent no-op once the
// editor's bridge is gone.
class FormattingPlugin : public BasePlugin, public EditorCommands, public ContextMenuProvider {
    Q_OBJECT
public:
    // The selection plugin of the same editor says which block type is current.
    explicit FormattingPlugin(std::shared_ptr<SelectionPlugin> selection, QObject *parent = nullptr);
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
    void extendContextMenu(QMenu *menu) override;

private:
    void send(const QString &method, const QVariantList &args = {});

    std::shared_ptr<SelectionPlugin> m_selection;
};

} // namespace Markloom
