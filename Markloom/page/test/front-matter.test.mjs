// A note that starts with a line "---" holds front matter only when a later
// line "---" closes it; otherwise that line is a rule and the note reads as
// any Markdown, in every way the page reads a note.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, waitFor, pieceReader } from './support/page.mjs';

let page;
before(async () => {
  page = await openPage();
});
after(() => page.close());

const docOf = () => page.win.Markloom.controller.doc;
const shown = () => docOf().view.state.doc;

// Text long enough to be read in pieces, after the note's own blocks.
const FILLER = '\nSome words of text to make the note long.\n'.repeat(3000);

// Notes whose first line is a rule, each with the same note starting with
// "***" in its place: it reads to the same blocks.
const RULES = [
  ['quote and list', '---\n\n> q\n\n- a\n- b\n'],
  ['CRLF, ordered list', '---\r\n\r\n> q\r\n\r\n1. a\r\n2. b\r\n'],
  ['CR line endings', '---\r\r> q\r\r- a\r- b\r'],
  ['spaces after the dashes, no blank line', '--- \t\n> q\n\n- [ ] a\n- b\n'],
  ['byte order mark', '\uFEFF---\n\n> q\n\n- a\n- b\n'],
  ['four dashes close nothing', '---\n\n> q\n\n----\n\n- a\n- b\n'],
  ['indented dashes close nothing', '---\n\n> q\n>  ---\n\n- a\n- b\n'],
  ['code and a table', '---\n\n```js\nx\n```\n\n| a | b |\n| - | - |\n| 1 | 2 |\n'],
];
const asRule = (text) => text.replace('---', '***');

// Front matter, closed: its own block, whatever follows it.
const FRONT_MATTER = [
  ['closed', '---\ntitle: x\n---\n\n> q\n\n- a\n', 'title: x'],
  ['empty, CRLF', '---\r\n---\r\n- a\r\n', ''],
  ['closed at the end', '---\n\n> q\n---', '\n> q'],
];

test('a first line "---" that no line closes is a rule, read whole, in pieces, by a worker and from outside', async () => {
  const doc = docOf();
  const read = await pieceReader();
  const whole = (text) => doc.parse(text, { minChunk: Infinity }).doc;
  for (const [name, text] of RULES) {
    const expected = whole(asRule(text));
    assert.equal(expected.child(0).type.name, 'hr', name);
    assert.ok(whole(text).eq(expected), `${name}: whole`);
    const long = text + FILLER;
    const expectedLong = whole(asRule(long));
    assert.ok(doc.parse(long, { minChunk: 64 }).doc.eq(expectedLong), `${name}: in pieces`);
    assert.ok(doc.fromWorker(long, read(long)).doc.eq(expectedLong), `${name}: by a worker`);
    // As the page loads it: shown at once, then long, then replaced from outside.
    page.call('setMarkdown', text, '/n/rule.md', null);
    assert.ok(shown().eq(expected), `${name}: loaded`);
    page.call('setMarkdown', long, '/n/rule.md', null);
    await waitFor(() => !doc.loading);
    assert.ok(shown().eq(expectedLong), `${name}: loaded long`);
    page.call('replaceContent', text, '/n/rule.md');
    assert.ok(shown().eq(expected), `${name}: replaced`);
  }
  for (const [name, text, value] of FRONT_MATTER) {
    for (const [way, read] of [['whole', whole(text)], ['in pieces', doc.parse(text + FILLER, { minChunk: 64 }).doc]]) {
      assert.equal(read.child(0).type.name, 'front_matter', `${name}: ${way}`);
      assert.equal(read.child(0).textContent, value, `${name}: ${way}`);
    }
  }
});

test('a long note that comes in parts is read once it shows whether its first line opens front matter', async () => {
  const longFrontMatter = `---\n${'key: value\n\n'.repeat(8000)}---\n\n> q\n`;
  for (const text of [RULES[0][1] + FILLER, longFrontMatter + FILLER]) {
    const start = text.slice(0, 64 * 1024);
    page.call('setMarkdown', start, '/n/rule.md', null, text.length - start.length);
    page.call('appendMarkdown', text.slice(start.length));
    await waitFor(() => !docOf().loading);
    assert.ok(shown().eq(docOf().parse(text, { minChunk: Infinity }).doc), text.slice(0, 20));
  }
  assert.equal(shown().child(0).type.name, 'front_matter');
});

test('typing at the end of a note that starts with a rule keeps its quote and list', async () => {
  const press = (text) => {
    for (const ch of text) docOf().view.dom.dispatchEvent(new page.win.KeyboardEvent('keypress', { charCode: ch.charCodeAt(0), bubbles: true, cancelable: true }));
  };
  const endOf = (needle) => {
    let end = -1;
    shown().descendants((node, pos) => {
      if (node.isText && node.text.endsWith(needle)) end = pos + node.text.length;
    });
    return end;
  };
  const text = '---\n\n> q\n\n- a\n- b\n';
  const load = {
    opened: () => page.call('setMarkdown', text, '/n/rule.md', null),
    'opened long': async () => {
      page.call('setMarkdown', text + FILLER, '/n/rule.md', null);
      await waitFor(() => !docOf().loading);
    },
    'replaced from outside': () => {
      page.call('setMarkdown', 'Other.\n', '/n/rule.md', null);
      page.call('replaceContent', text, '/n/rule.md');
    },
  };
  for (const [way, open] of Object.entries(load)) {
    await open();
    docOf().selectRange(endOf('b'));
    press('Z');
    const written = page.call('getMarkdown');
    assert.equal(written.slice(0, text.length + 1), text.replace('- b', '- bZ'), way);
  }
});
