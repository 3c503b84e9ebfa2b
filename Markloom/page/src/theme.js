// Applies the active theme: every entry of the variables map becomes a CSS
// custom property of the root element through style.setProperty, so no
// stylesheet text from outside is ever parsed. Variables of the previous
// theme that the new one lacks are removed. The web fonts a theme names in
// "--google-fonts" are bundled with the page (@font-face in editor.css), so
// naming them in the font stacks is all it takes.

// Apple's names for its system font name no font on this system, yet the
// engine looks each one up, for every size and style of text on the screen,
// before it draws the first one. Font stacks are set without them: the
// families after them are what the text is drawn with all the same.
const APPLE_SYSTEM_FONTS = new Set(['-apple-system', 'blinkmacsystemfont']);

export function withoutAppleSystemFonts(stack) {
  const families = stack.split(',');
  const kept = families.filter((family) => !APPLE_SYSTEM_FONTS.has(family.trim().replace(/^(["'])(.*)\1$/, '$2').toLowerCase()));
  return kept.length && kept.length < families.length ? kept.map((family) => family.trim()).join(', ') : stack;
}

export class ThemeApplier {
  constructor(root) {
    this.root = root;
    this.applied = new Set();
  }

  apply(variables) {
    const next = new Set();
    if (variables && typeof variables === 'object' && !Array.isArray(variables)) {
      for (const [name, value] of Object.entries(variables)) {
        if (!/^--[A-Za-z0-9_-]+$/.test(name) || typeof value !== 'string') continue;
        this.root.style.setProperty(name, name.startsWith('--font-') ? withoutAppleSystemFonts(value) : value);
        next.add(name);
      }
    }
    for (const name of this.applied) if (!next.has(name)) this.root.style.removeProperty(name);
    this.applied = next;
  }
}

export function webFontFamilies(variables) {
  const list = variables?.['--google-fonts'];
  return typeof list === 'string' ? list.split(',').map((s) => s.trim()).filter(Boolean) : [];
}
