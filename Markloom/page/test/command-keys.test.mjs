// Editor commands typed as their keys: the page runs them as it takes the key, in their
// turn among the keys around them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './support/page.mjs';
import { commandFor } from '../src/command-keys.js';

// As native code sends them: the key's lower-case character, its modifiers and the call.
const commandKeys = [
  { key: 'k', ctrl: true, alt: false, shift: false, meta: false, method: 'applyFormat', args: ['code'] },
  { key: 'b', ctrl: true, alt: false, shift: false, meta: false, method: 'applyFormat', args: ['bold'] },
  { key: '1', ctrl: true, alt: true, shift: false, meta: false, method: 'insertHeading', args: [1] },
  { key: 'x', ctrl: true, alt: false, shift: true, meta: false, method: 'applyFormat', args: ['strikethrough'] },
];

test('a key matches its command by its character or its place, with exactly its modifiers', () => {
  const rows = [
    [{ key: 'k', code: 'KeyK', ctrlKey: true }, 'code'],
    [{ key: 'K', code: 'KeyK', ctrlKey: true }, 'code'],
    // A layout that makes no character of the key: its place on the keyboard.
    [{ key: 'Unidentified', code: 'KeyB', ctrlKey: true }, 'bold'],
    [{ key: '1', code: 'Digit1', ctrlKey: true, altKey: true }, 1],
    [{ key: 'X', code: 'KeyX', ctrlKey: true, shiftKey: true }, 'strikethrough'],
    [{ key: 'k', code: 'KeyK', ctrlKey: true, shiftKey: true }, null],
    [{ key: 'k', code: 'KeyK' }, null],
    [{ key: 'b', code: 'KeyB', ctrlKey: true, metaKey: true }, null],
  ];
  for (const [event, wanted] of rows) {
    const found = commandFor(commandKeys, event);
    assert.equal(found ? found.args[0] : null, wanted, JSON.stringify(event));
  }
});

test('a command key runs its command where the caret is, and the letters after it follow it', async () => {
  const page = await openPage({ config: { commandKeys } });
  const { view } = page.win.Markloom.controller.doc;
  const keydown = (init) => {
    const event = new page.win.KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    view.dom.dispatchEvent(event);
    return event.defaultPrevented;
  };
  const type = (text) => {
    for (const ch of text) view.dom.dispatchEvent(new page.win.KeyboardEvent('keypress', { charCode: ch.charCodeAt(0), bubbles: true, cancelable: true }));
  };
  page.call('setMarkdown', 'Run\n', '/t/a.md', 'top');
  page.win.Markloom.controller.doc.selectRange(4);
  type(' ');
  assert.ok(keydown({ key: 'k', code: 'KeyK', ctrlKey: true }), 'the engine does not act on the key as well');
  type('car');
  keydown({ key: 'k', code: 'KeyK', ctrlKey: true });
  type(' now');
  assert.equal(page.call('getMarkdown'), 'Run `car` now\n');

  // Not a command: the key goes on to the editor and the engine.
  assert.equal(keydown({ key: 'j', code: 'KeyJ', ctrlKey: true }), false);
  // While read-only the command does nothing, and the key goes no further all the same.
  page.call('setReadOnly', true);
  assert.ok(keydown({ key: 'b', code: 'KeyB', ctrlKey: true }));
  assert.equal(page.call('getMarkdown'), 'Run `car` now\n');
  assert.equal(page.events('error').length, 0);
  page.close();
});

test('a page made before its configuration runs the command keys it is given later, and only those', async () => {
  const page = await openPage({ config: {} });
  const { view } = page.win.Markloom.controller.doc;
  const code = () => view.dom.dispatchEvent(new page.win.KeyboardEvent('keydown', { key: 'k', code: 'KeyK', ctrlKey: true, bubbles: true, cancelable: true }));
  page.call('setMarkdown', 'Run\n', '/t/a.md', 'top');
  page.win.Markloom.controller.doc.selectRange(1, 4);
  code();
  assert.equal(page.call('getMarkdown'), 'Run\n', 'no table yet');
  page.call('configure', { commandKeys });
  assert.equal(code(), false, 'the command took the key');
  assert.equal(page.call('getMarkdown'), '`Run`\n');
  page.call('configure', {});
  assert.equal(code(), true, 'a table replaced: the old keys are gone');
  assert.equal(page.events('error').length, 0);
  page.close();
});

test('the application\'s mark behind the input it handed is swallowed and counted; every other key goes on', async () => {
  const page = await openPage({ config: { commandKeys } });
  const { view } = page.win.Markloom.controller.doc;
  const key = (type, init) => {
    const event = new page.win.KeyboardEvent(type, { bubbles: true, cancelable: true, ...init });
    view.dom.dispatchEvent(event);
    return event.defaultPrevented;
  };
  const mark = { key: 'F24', ctrlKey: true, altKey: true, shiftKey: true, metaKey: true };
  page.call('setMarkdown', 'Run\n', '/t/a.md', 'top');
  assert.ok(key('keydown', mark));
  assert.ok(key('keyup', mark));
  assert.ok(key('keydown', mark));
  assert.deepEqual(page.events('inputMarkReached'), [{ marks: 1 }, { marks: 2 }]);
  // The same key with fewer modifiers is the user's, and a command key is still run.
  for (const other of [{ key: 'F24' }, { ...mark, metaKey: false }])
    assert.equal(key('keydown', other), false, JSON.stringify(other));
  assert.ok(key('keydown', { key: 'b', code: 'KeyB', ctrlKey: true }));
  assert.equal(page.events('inputMarkReached').length, 2);
  assert.equal(page.events('error').length, 0);
  page.close();
});
