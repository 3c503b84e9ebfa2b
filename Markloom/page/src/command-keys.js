// Editor commands typed as keys run here, in the page, as the key reaches it. Keys and
// native calls come to the page by different ways, and either may overtake the other: a
// command run from its own key keeps its place among the letters typed around it, however
// busy the page is. Native code gives the table of its command keys (the keys its menus
// show) in the page's configuration, as `commandKeys`, each entry
// { key, ctrl, alt, shift, meta, method, args }: `key` is the key's lower-case character,
// `method` and `args` the page call the command's menu item makes.

const MODIFIERS = ['ctrl', 'alt', 'shift', 'meta'];

function isEntry(entry) {
  return entry && typeof entry.key === 'string' && entry.key.length === 1 && typeof entry.method === 'string';
}

// The key's character as the table names it: what the keyboard's layout makes of the key,
// or, where that is no single character, the key's place on a US keyboard.
function characters(event) {
  const found = [];
  if (typeof event.key === 'string' && event.key.length === 1) found.push(event.key.toLowerCase());
  const code = typeof event.code === 'string' ? event.code : '';
  const letter = /^Key([A-Z])$/.exec(code);
  const digit = /^Digit([0-9])$/.exec(code);
  if (letter) found.push(letter[1].toLowerCase());
  else if (digit) found.push(digit[1]);
  else if (code === 'Minus') found.push('-');
  return found;
}

export function commandFor(entries, event) {
  const keys = characters(event);
  return entries.find((entry) => keys.includes(entry.key)
    && MODIFIERS.every((modifier) => Boolean(entry[modifier]) === Boolean(event[`${modifier}Key`]))) ?? null;
}

// Listens for the table's keys ahead of the editor: a command key runs `run(method, args)`
// and goes no further, so neither the editor nor the engine acts on it as well. Answers a
// function that puts another table in place: a page made in advance, before the note it
// shows was known, learns its keys when it is given that note.
export function runCommandKeys(win, table, run) {
  let entries = usable(table);
  win.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    const entry = commandFor(entries, event);
    if (!entry) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    run(entry.method, Array.isArray(entry.args) ? entry.args : []);
  }, true);
  return (next) => { entries = usable(next); };
}

function usable(table) {
  return Array.isArray(table) ? table.filter(isEntry) : [];
}
