// The page's native vocabulary driven through window.Markloom._bridge, as
// native code drives it: calls in, events out.
import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './support/page.mjs';

let page;
before(async () => {
  page = await openPage({ config: { settings: { 'editor.focusMode': true, activeThemeID: { '--bg-color': '#123456' } } } });
});
after(() => page.close());
beforeEach(() => page.messages.splice(0));

const view = () => page.win.Markloom.controller.doc.view;
const last = (type) => page.events(type).at(-1);

function select(from, to = from) {
  page.win.Markloom.controller.doc.selectRange(from, to);
}

// Position of the first occurrence of `text` in the document.
function posOf(text) {
  let found = -1;
  view().state.doc.descendants((node, pos) => {
    if (found >= 0) return false;
    if (node.isText && node.text.includes(text)) found = pos + node.text.indexOf(text);
    return true;
  });
  assert.ok(found >= 0, `${text} in document`);
  return found;
}

test('configuration settings and theme apply at start', () => {
  assert.ok(page.win.document.body.classList.contains('focus-mode'));
  assert.equal(page.win.document.documentElement.style.getPropertyValue('--bg-color'), '#123456');
  page.call('settings.update', [{ key: 'activeThemeID', value: { '--text-color': '#abcdef' } }, { key: 'editor.hideCompletedTasks', value: true }]);
  assert.equal(page.win.document.documentElement.style.getPropertyValue('--bg-color'), '');
  assert.equal(page.win.document.documentElement.style.getPropertyValue('--text-color'), '#abcdef');
  assert.ok(page.win.document.body.classList.contains('hide-completed-tasks'));
  page.call('settings.deactivate', ['editor.focusMode', 'editor.hideCompletedTasks']);
  assert.ok(!page.win.document.body.classList.contains('focus-mode'));
  assert.ok(!page.win.document.body.classList.contains('hide-completed-tasks'));
});

test('setMarkdown reports headings, tasks, statistics and selection; edits send docChanged', () => {
  page.call('setMarkdown', '# Intro\n\nSome words here.\n\n## Intro\n\n- [ ] a\n- [x] b\n', '/n/doc.md', 'top');
  assert.deepEqual(last('headingsChange').headings, [
    { id: 'intro', level: 1, text: 'Intro', pos: 0 },
    { id: 'intro-1', level: 2, text: 'Intro', pos: last('headingsChange').headings[1].pos },
  ]);
  assert.deepEqual(last('taskStats'), { totalTasks: 2, completedTasks: 1 });
  assert.deepEqual(last('docStats'), { wordCount: 7, characterCount: 28, lineCount: 8 });
  assert.deepEqual(Object.keys(last('selectionChange')).sort(), ['blockType', 'from', 'inTable', 'to']);
  assert.equal(page.events('docChanged').length, 0, 'loading is not an edit');

  const at = posOf('words');
  select(at);
  assert.deepEqual(last('selectionChange'), { from: at, to: at, blockType: { type: 'paragraph', level: 0 }, inTable: false });
  view().dispatch(view().state.tr.insertText('more '));
  assert.deepEqual(last('docChanged'), { filePath: '/n/doc.md' });

  page.call('replaceContent', '# Intro\n', '/n/doc.md');
  assert.deepEqual(last('docChanged'), { filePath: '/n/doc.md', fromHost: true });
  assert.equal(page.call('getMarkdown'), '# Intro\n');
});

test('formatting calls change the document as Markdown expects', () => {
  const rows = [
    ['applyFormat', ['bold'], 'word', '**word**'],
    ['applyFormat', ['italic'], 'word', '*word*'],
    ['applyFormat', ['strikethrough'], 'word', '~~word~~'],
    ['applyFormat', ['code'], 'word', '`word`'],
    ['insertHeading', [3], null, '### word'],
    ['toggleList', ['bullet_list'], null, '* word'],
    ['toggleList', ['ordered_list'], null, '1. word'],
    ['toggleList', ['task_list'], null, '* [ ] word'],
    ['toggleBlockquote', [], null, '> word'],
    ['toggleCodeBlock', [], null, '```\nword\n```'],
  ];
  for (const [method, args, selectText, want] of rows) {
    page.call('setMarkdown', 'word\n', '', null);
    const at = posOf('word');
    if (selectText) select(at, at + selectText.length);
    else select(at + 1);
    page.call(method, ...args);
    assert.equal(page.call('getMarkdown'), want + '\n', `${method} ${args}`);
  }
  // Toggling the same kind again removes it; the block type follows.
  page.call('setMarkdown', '# word\n', '', null);
  select(posOf('word') + 1);
  assert.deepEqual(last('selectionChange').blockType, { type: 'heading', level: 1 });
  page.call('setBlockTypeParagraph');
  assert.equal(page.call('getMarkdown'), 'word\n');
  page.call('toggleList', 'task_list');
  assert.deepEqual(last('selectionChange').blockType, { type: 'task_list', level: 0 });
  page.call('toggleList', 'task_list');
  assert.equal(page.call('getMarkdown'), 'word\n');
  page.call('undo'); // quick successive changes form one undo step
  assert.notEqual(page.call('getMarkdown'), 'word\n');
  page.call('redo');
  assert.equal(page.call('getMarkdown'), 'word\n');
});

test('insert calls add blocks after the current one', () => {
  const rows = [
    ['insertHorizontalRule', /^para\n\n\*\*\*\n/],
    ['insertCodeBlock', /^para\n\n```\n```\n$/],
    ['insertMathBlock', /^para\n\n\$\$\n\$\$\n$/],
    ['insertTable', /^para\n\n\|.*\|\n\| [:-]+/],
  ];
  for (const [method, want] of rows) {
    page.call('setMarkdown', 'para\n', '', null);
    select(view().state.doc.child(0).nodeSize - 1);
    page.call(method);
    assert.match(page.call('getMarkdown'), want, method);
  }
  // From the empty item Return made at a list's end or in its middle, the block takes that item's place.
  const fromItem = [
    ['insertMathBlock', '1. a\n2. b\n', 'b', '1. a\n2. b\n\n$$\n$$\n'],
    ['insertCodeBlock', '- a\n  - b\n', 'b', '- a\n  - b\n\n```\n```\n'],
    ['insertMathBlock', '- [ ] a\n- [ ] b\n', 'a', '- [ ] a\n\n$$\n$$\n\n- [ ] b\n'],
  ];
  for (const [method, markdown, after, want] of fromItem) {
    page.call('setMarkdown', markdown, '', null);
    select(posOf(after) + after.length);
    view().dom.dispatchEvent(new page.win.KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    page.call(method);
    assert.equal(page.call('getMarkdown'), want, `${method} after ${JSON.stringify(markdown)}`);
  }
  page.call('setMarkdown', 'x\n', '', null);
  select(2);
  page.call('insertWikiLink');
  assert.equal(page.call('getMarkdown'), 'x[[]]\n');
  assert.equal(view().state.selection.from, 4, 'caret between the brackets');
});

test('read-only pages ignore editing calls', () => {
  page.call('setMarkdown', 'word\n', '', null);
  page.call('setReadOnly', true);
  select(2);
  page.call('insertHeading', 1);
  assert.equal(page.call('getMarkdown'), 'word\n');
  assert.equal(view().editable, false);
  page.call('setReadOnly', false);
  assert.equal(view().editable, true);
});

test('find counts matches, steps with wrap-around and clears', () => {
  page.call('setMarkdown', 'Cat cat\n\nconcatenate *CAT*\n', '', null);
  select(1);
  page.call('find', 'cat');
  assert.deepEqual(last('findResults'), { count: 4, current: 1 });
  assert.equal(page.call('getSelectedText'), 'Cat');
  assert.equal(page.win.document.querySelectorAll('.find-match').length, 4);
  page.call('findPrevious');
  assert.deepEqual(last('findResults'), { count: 4, current: 4 });
  page.call('findNext');
  assert.deepEqual(last('findResults'), { count: 4, current: 1 });
  page.call('find', 'nothing');
  assert.deepEqual(last('findResults'), { count: 0, current: 0 });
  page.call('find', 'cat');
  view().dispatch(view().state.tr.insertText('cat ', 1));
  assert.deepEqual(last('findResults').count, 5, 'matches follow edits');
  page.call('clearFind');
  assert.deepEqual(last('findResults'), { count: 0, current: 0 });
  assert.equal(page.win.document.querySelectorAll('.find-match').length, 0);
});

test('a search that matches nothing leaves the caret where the user left it, and closing find leaves it there or on the match', () => {
  page.call('setMarkdown', '# Clean\n\nClean desk.\n\nsecond line\n', '', null);
  const caret = () => [view().state.selection.from, view().state.selection.to];
  const end = posOf('second line') + 'second line'.length;
  const rows = [
    // what is searched for, one call per key; the caret the user had before
    ['a query that stops matching', ['n', 'nq'], end],
    ['a query typed and deleted', ['n', ''], end],
    ['nothing ever matched', ['q'], end],
    ['a selection searched for', ['Clean', 'Cleanq'], posOf('desk') - 1, posOf('Clean desk')],
  ];
  for (const [name, queries, head, anchor = head] of rows) {
    select(anchor, head);
    for (const query of queries) page.call('find', query);
    assert.deepEqual(caret(), [head, head], `${name}: a caret, nothing selected`);
    page.call('clearFind');
    assert.deepEqual(caret(), [head, head], `${name}: closed`);
  }

  // A caret the user moves while find is open is the one a failed search goes back to,
  // and it moves with text put in before it.
  select(end);
  page.call('find', 'n');
  select(posOf('desk'));
  page.call('find', 'nq');
  view().dispatch(view().state.tr.insertText('A ', 1));
  assert.deepEqual(caret(), [posOf('desk'), posOf('desk')]);
  page.call('clearFind');
  assert.deepEqual(caret(), [posOf('desk'), posOf('desk')]);

  // A match found stays selected when find closes.
  select(end);
  page.call('find', 'n');
  page.call('find', 'des');
  page.call('clearFind');
  assert.equal(page.call('getSelectedText'), 'des');
});

test('find keys are reported to native code', () => {
  page.call('setMarkdown', 'some text\n', '', null);
  const v = view();
  select(1, 5);
  const key = (init) => v.dom.dispatchEvent(new page.win.KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
  key({ key: 'f', ctrlKey: true });
  key({ key: 'e', ctrlKey: true });
  key({ key: 'g', ctrlKey: true });
  key({ key: 'G', ctrlKey: true, shiftKey: true });
  page.call('find', 'text');
  key({ key: 'Escape' });
  assert.deepEqual(page.messages.filter((m) => /Find|find/.test(m.type) && m.type !== 'findResults'), [
    { type: 'showFind', payload: { selection: 'some' } },
    { type: 'useSelectionForFind', payload: { selection: 'some' } },
    { type: 'findNextKey', payload: {} },
    { type: 'findPreviousKey', payload: {} },
    { type: 'dismissFind', payload: {} },
  ]);
});

test('table calls edit the table holding the caret and report its alignment', () => {
  const table = '| a | b |\n| - | :-: |\n| 1 | 2 |\n';
  page.call('setMarkdown', table, '', null);
  select(posOf('2'));
  assert.deepEqual(last('selectionChange').inTable, true);
  assert.deepEqual(last('selectionChange').tableAlignment, 'center');
  page.call('tableSetAlign', 'right');
  assert.match(page.call('getMarkdown'), /\| -+ \| -*: \|/);
  page.call('tableAddRowAfter');
  assert.equal(page.call('getMarkdown').trim().split('\n').length, 4);
  page.call('tableAddColBefore');
  assert.equal(page.call('getMarkdown').split('\n')[0].split('|').length, 5);
  page.call('tableDeleteCol');
  page.call('tableDeleteRow');
  assert.equal(page.call('getMarkdown').trim().split('\n').length, 3);
  page.call('tableDeleteTable');
  assert.equal(page.call('getMarkdown').includes('|'), false);
  select(1);
  assert.deepEqual(last('selectionChange').inTable, false);
  assert.equal('tableAlignment' in last('selectionChange'), false);
});

test('the block holding the caret is marked as the current one through edits and moves', () => {
  page.call('settings.update', [{ key: 'editor.focusMode', value: true }]);
  page.call('setMarkdown', 'one\n\ntwo\n\n> three\n\nfour\n', '', null);
  const marked = () => [...view().dom.querySelectorAll('.focus-current')].map((el) => el.textContent);
  const steps = [
    ['caret placed', () => select(posOf('two')), ['two']],
    ['text typed', () => view().dispatch(view().state.tr.insertText('x')), ['xtwo']],
    ['caret moved into the quote', () => select(posOf('three')), ['three']],
    ['block before deleted', () => {
      const { doc } = view().state;
      view().dispatch(view().state.tr.delete(0, doc.child(0).nodeSize));
    }, ['three']],
    ['block split after the caret', () => view().dispatch(view().state.tr.split(posOf('hree'), 2)), ['t']],
    ['caret moved to the last block', () => select(posOf('four') + 2), ['four']],
    ['focus mode off', () => page.call('settings.update', [{ key: 'editor.focusMode', value: false }]), []],
    ['caret moved with focus mode off', () => select(posOf('two')), []],
    ['focus mode on again', () => page.call('settings.update', [{ key: 'editor.focusMode', value: true }]), ['xtwo']],
    ['another document loaded', () => {
      page.call('setMarkdown', 'five\n\nsix\n', '', null);
      select(posOf('six'));
    }, ['six']],
  ];
  for (const [name, step, expected] of steps) {
    step();
    assert.deepEqual(marked(), expected, name);
  }
});

test('tables stay rectangular and aligned after edits that change their shape; typing in a cell leaves them be', () => {
  const table = '| a | b |\n| - | :-: |\n| 1 | 2 |\n';
  const cells = () => {
    const rows = [];
    view().state.doc.descendants((node) => {
      if (node.type.name === 'table_row' || node.type.name === 'table_header_row') rows.push(node.childCount);
      return node.type.name !== 'table_row' && node.type.name !== 'table_header_row';
    });
    return rows;
  };
  const edits = [
    // The last cell of the last row taken out: the row is filled out again.
    ['cell removed', (state) => {
      const $cell = state.doc.resolve(posOf('2'));
      return state.tr.delete($cell.before($cell.depth - 1), $cell.after($cell.depth - 1));
    }],
    ['text typed in a cell', (state) => state.tr.insertText('xy', posOf('2'))],
    ['text typed in the header', (state) => state.tr.insertText('z', posOf('b'))],
  ];
  for (const [name, edit] of edits) {
    page.call('setMarkdown', table, '', null);
    view().dispatch(edit(view().state));
    assert.deepEqual(cells(), [2, 2], name);
    const markdown = page.call('getMarkdown');
    assert.match(markdown, /\| -+ \| :-+: \|/, name);
    page.call('setMarkdown', markdown, '', null);
    assert.equal(page.call('getMarkdown'), markdown, `${name}: reads back as written`);
  }
});

test('scrollToHeading and scrollToPosition accept slugs and positions', () => {
  page.call('setMarkdown', '# One\n\ntext\n\n## Two Words\n', '', 'two-words');
  const scrolled = [];
  page.win.scrollTo = (x, y) => scrolled.push(y);
  page.call('scrollToHeading', 'two-words');
  page.call('scrollToHeading', 'missing');
  page.call('scrollToPosition', 0);
  page.call('scrollToHeading', 'top');
  assert.equal(scrolled.length, 3);
});

test('a committed first-level title is reported once the caret leaves it', () => {
  page.call('setMarkdown', '# untitled\n\nbody\n', '/n/untitled.md', null);
  select(3);
  view().dispatch(view().state.tr.insertText('My Trip', 1, 9));
  assert.equal(page.events('titleCommitted').length, 0, 'not while typing');
  select(posOf('body'));
  assert.deepEqual(page.events('titleCommitted'), [{ filePath: '/n/untitled.md', text: 'My Trip' }]);
  select(3);
  select(posOf('body'));
  assert.equal(page.events('titleCommitted').length, 1, 'unchanged title is not committed again');
});

test('export HTML is a whole document with escaped title, typeset math and media URLs', () => {
  page.call('setMarkdown', 'Math $x^2$ and ![p](img/p.png)\n\n<div onclick="x()"><script>bad()</script><a href="javascript:bad()">l</a><b>ok</b></div>\n', '/d/n.md', null);
  const out = page.call('getExportHTML', 'body { color: red } </style><script>', 'A <b>&</b> "t"', false);
  assert.match(out, /^<!DOCTYPE html>/);
  assert.match(out, /<title>A &lt;b&gt;&amp;&lt;\/b&gt; &quot;t&quot;<\/title>/);
  assert.ok(out.includes('class="katex"'));
  assert.ok(out.includes('src="tessaryn-media:///d/img/p.png"'));
  assert.ok(!out.includes('<script>bad'), 'raw html sanitised');
  assert.ok(!/onclick|javascript:/.test(out));
  assert.ok(out.includes('<b>ok</b>'));
  assert.ok(!out.includes('</style><script>'), 'stylesheet cannot close its element');
  const rich = page.call('getExportHTML', '', 't', true);
  assert.ok(rich.includes('$x^2$') && !rich.includes('class="katex"'));
});

test('raw HTML in the editor is sanitised before it reaches the DOM', () => {
  page.call('setMarkdown', '<div><img src=x onerror="bad()"><a href="javascript:bad()">x</a><script>bad()</script><iframe src="https://e.com"></iframe></div>\n', '', null);
  const root = page.win.document.getElementById('editor');
  assert.equal(root.querySelectorAll('script, iframe').length, 0);
  assert.equal(root.querySelector('[onerror]'), null);
  assert.ok(![...root.querySelectorAll('a')].some((a) => /javascript:/i.test(a.getAttribute('href') ?? '')));
  assert.equal(page.call('getMarkdown'), '<div><img src=x onerror="bad()"><a href="javascript:bad()">x</a><script>bad()</script><iframe src="https://e.com"></iframe></div>\n', 'the source itself is kept');
});
