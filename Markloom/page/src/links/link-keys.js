// Hands key presses to the link completion before the editor's own key
// bindings see them (Return must pick from the list, not split the block).
import { Plugin } from '@milkdown/kit/prose/state';
import { $prose } from '@milkdown/kit/utils';
import { pageContext } from '../page-context.js';

export const linkKeysPlugin = $prose(() => new Plugin({
  props: {
    handleDOMEvents: {
      keydown: (_view, event) => {
        if (!pageContext.linkKeys?.(event)) return false;
        event.preventDefault();
        return true;
      },
    },
  },
}));
