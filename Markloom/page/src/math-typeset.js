// Typesets TeX with KaTeX (its output always carries class "katex"): KaTeX
// is loaded after the first screen, and formulas far from the visible area
// wait until they come near it.
// KaTeX is a third of the page's script, and the page's text shows without
// it: it is a script of its own, loaded once the first document is on the
// screen (or when a formula asks for it first). Until it is in, a formula
// shows its source, and is typeset as soon as KaTeX comes.
let katex = null;
let loading = null;
const waiting = new Map(); // element -> { source, displayMode }

export function loadMath() {
  loading ??= import('katex').then(
    (module) => {
      katex = module.default;
      const pending = [...waiting];
      waiting.clear();
      for (const [element, { source, displayMode }] of pending) typeset(element, source, displayMode);
    },
    () => {
      loading = null; // tried again by the next formula
    },
  );
  return loading;
}

// Renders through DOM construction (katex.render), never through an HTML
// string, so KaTeX's inline sizes are set via CSSOM and pass the page's CSP.
export function typeset(element, source, displayMode) {
  if (!katex) {
    element.textContent = source;
    waiting.set(element, { source, displayMode });
    loadMath();
    return;
  }
  element.classList.remove('math-error');
  try {
    katex.render(source, element, { displayMode, throwOnError: false, output: 'htmlAndMathml', trust: false, strict: 'ignore' });
  } catch (e) {
    element.textContent = source;
    element.classList.add('math-error');
  }
}

// Typesetting thousands of formulas up front would make loading a long
// document slow, so the editor shows the source and typesets each formula
// when it comes near the visible area.
// The source is the element's data-value at the time it is typeset.
let observer = null;
const displayModes = new WeakMap();
export function lazyTypeset(el, displayMode) {
  if (typeof IntersectionObserver !== 'function') {
    typeset(el, el.dataset.value, displayMode);
    return;
  }
  if (!observer) {
    observer = new IntersectionObserver((entries) => {
      for (const entry of entries) {
        if (!entry.isIntersecting) continue;
        observer.unobserve(entry.target);
        typeset(entry.target, entry.target.dataset.value, displayModes.get(entry.target));
      }
    }, { rootMargin: '800px 0px' });
  }
  displayModes.set(el, displayMode);
  el.textContent = el.dataset.value;
  observer.observe(el);
}

