// Round trips through the real editor: untouched blocks stay byte-identical,
// re-serialised blocks keep their meaning (checked with commonmark.js).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import * as commonmark from 'commonmark';
import { openPage, waitFor, pieceReader } from './support/page.mjs';

const corpus = readFileSync(new URL('./fixtures/corpus.md', import.meta.url), 'utf8');
const smoke = readFileSync(new URL('./fixtures/smoke.md', import.meta.url), 'utf8');

let page;
before(async () => {
  page = await openPage();
});
after(() => page.close());

const docOf = () => page.win.Markloom.controller.doc;

// Replaces the text of the first textblock containing `needle` through a
// normal editor transaction.
function editText(needle, replacement) {
  const view = docOf().view;
  let range = null;
  view.state.doc.descendants((node, pos) => {
    if (range || !node.isText) return !range;
    const i = node.text.indexOf(needle);
    if (i >= 0) range = { from: pos + i, to: pos + i + needle.length };
    return false;
  });
  assert.ok(range, `text ${needle} found`);
  view.dispatch(view.state.tr.insertText(replacement, range.from, range.to));
}

function html(markdown) {
  return new commonmark.HtmlRenderer().render(new commonmark.Parser().parse(markdown));
}

test('documents come back byte for byte when nothing was edited', () => {
  const cases = [corpus, smoke, '', '\n\n', 'no newline at end', '# Only\n', 'a\r\nb\r\n', '[x]: /only-a-definition\n', '\uFEFF# Only\n', '\uFEFFa\r\nb\n'];
  for (const text of cases) {
    page.call('setMarkdown', text, '/tmp/doc.md', null);
    assert.equal(page.call('getMarkdown'), text, JSON.stringify(text.slice(0, 40)));
  }
});

test('an edit re-serialises only the edited block', () => {
  page.call('setMarkdown', corpus, '/tmp/corpus.md', 'top');
  editText('EDIT ME', 'EDITED');
  assert.equal(page.call('getMarkdown'), corpus.replace('EDIT ME', 'EDITED'));
  // A second edit in the last block keeps the missing final newline.
  editText('without trailing newline', 'changed');
  assert.equal(page.call('getMarkdown'), corpus.replace('EDIT ME', 'EDITED').replace('without trailing newline', 'changed'));
});

test('blocks written all at once (a paste of many) are written as each would be on its own', () => {
  for (const text of [corpus, smoke]) {
    page.call('setMarkdown', text, '/tmp/corpus.md', 'top');
    const { writer, view } = docOf();
    const blocks = [];
    view.state.doc.forEach((node) => blocks.push(node));
    const alone = blocks.map((node) => {
      writer.written = new WeakMap();
      return writer.write(node);
    });
    writer.written = new WeakMap();
    writer.writeAll(blocks);
    assert.deepEqual(blocks.map((node) => writer.write(node)), alone);
  }
});

test('blocks added or removed keep the neighbours intact', () => {
  const text = '# Title\nfirst para\n\nsecond para\n';
  page.call('setMarkdown', text, '', null);
  const view = docOf().view;
  const end = view.state.doc.content.size;
  view.dispatch(view.state.tr.insert(end, view.state.schema.nodes.paragraph.create(null, view.state.schema.text('third'))));
  assert.equal(page.call('getMarkdown'), '# Title\nfirst para\n\nsecond para\n\nthird\n');
  // Deleting the block right after the heading: the heading's one-newline
  // separator must not glue it to a different paragraph.
  const para = view.state.doc.child(1);
  const start = view.state.doc.child(0).nodeSize;
  view.dispatch(view.state.tr.delete(start, start + para.nodeSize));
  const out = page.call('getMarkdown');
  assert.equal(html(out), html('# Title\n\nsecond para\n\nthird\n'));
});

test('re-serialised blocks render to the same HTML as their source', () => {
  page.call('setMarkdown', corpus, '/tmp/corpus.md', null);
  const doc = docOf();
  const definitions = '\n\n[ref]: https://example.com/ref  "Ref Title"\n';
  const skipped = new Set(['table', 'math_block', 'footnote_definition']);
  let checked = 0;
  for (const record of doc.sources.records) {
    if (skipped.has(record.node.type.name) || record.group.text.startsWith('---')) continue;
    if (/\$|\[\^1\]|~~|\[[ x]\]/.test(record.group.text)) continue; // GFM/math syntax commonmark.js does not know
    const written = doc.serializeBlock(record.node);
    assert.equal(html(written + definitions), html(record.group.text + definitions), `block: ${record.group.text}`);
    checked++;
  }
  assert.ok(checked >= 15, `checked ${checked} blocks`);
});

test('wiki links stay unescaped when their block is rewritten', () => {
  page.call('setMarkdown', 'See [[Other Note]] here.\n', '', null);
  editText('here', 'there');
  assert.equal(page.call('getMarkdown'), 'See [[Other Note]] there.\n');
});

test('literal autolinks are read in every form, and only where the text has one', () => {
  const rows = [
    ['Go to www.example.com now.', ['www.example.com']],
    ['Go to WWW.Example.com now.', ['WWW.Example.com']],
    ['See https://a.example/x?y=1 and http://b.example.', ['https://a.example/x?y=1', 'http://b.example']],
    ['Write to a.b@example.org or mailto:c@example.org.', ['a.b@example.org', 'c@example.org']],
    ['Chat at xmpp:d@example.org/home.', ['d@example.org']],
    ['*Emphasis www.example.com* and > quote', ['www.example.com']],
    ['No links: www dot example, http:/x, at sign alone.', []],
    ['A [named](https://example.com/) link only.', ['named']],
  ];
  for (const [text, expected] of rows) {
    page.call('setMarkdown', `${text}\n`, '/t/links.md', 'top');
    const linked = [];
    docOf().view.state.doc.descendants((node) => {
      if (node.isText && node.marks.some((m) => m.type.name === 'link')) linked.push(node.text);
    });
    assert.deepEqual(linked, expected, text);
    assert.equal(page.call('getMarkdown'), `${text}\n`);
  }
});

test('long documents parsed piece by piece give the same blocks as one parse', async () => {
  const tricky = [
    '# Start\n\ntext\n',
    '```\ncode\n\n# not a heading\n```\n',
    '<pre>\nraw\n\n# not a heading either\n</pre>\n',
    '$$\nx\n\n# inside math\n$$\n',
    '- list\n\n  ```\n  fenced in list\n  ```\n',
    '## Heading two\n\n> quote\n\n# Heading one\n',
    '~~~~\n~~~\n\n# still code\n~~~~\n',
    '<!-- note\n\n# in a comment\n-->\n',
    'para\n# heading right after text\n',
    'a\r\n  \r\n# After a blank CRLF line\r\n',
    '\t# tab-indented code\n\n   $$\n# math again\n   $$\n',
    '- loose\n\n- list\n\nafter the list\n',
    '1. one\n\n2. two\n\n3) other\n\ntext\n',
    '> quote\n\n> another quote\n\nplain\n',
    '- item\n\n  its second paragraph\n\n  - nested\n\n    deeper\n\nout of it\n',
    '<div>\n\ninside a div\n\n</div>\n\nafter\n',
    '| a | b |\n| - | - |\n| 1 | 2 |\n\ntext | with pipe\n',
    '    indented code\n\n    more code\n\nprose\n',
    'Title\n=====\n\nSub\n---\n\n***\n\n___\n\n=\n',
    '* star item\n\n+ plus item\n\n[link](/u) at the start\n\n![img](/i.png)\n\n&amp; entity\n',
    '```\nfence\n\nnot a paragraph\n```\n\n<!--\n\ncomment\n\n-->\n',
  ].join('\n');
  const doc = docOf();
  for (const text of [tricky.repeat(6), `---\ntitle: x\n\nauthor: y\n\n# a comment\n---\n\n${tricky}`]) {
    const whole = doc.parse(text, { minChunk: Infinity });
    const pieces = doc.parse(text, { minChunk: 1 });
    assert.ok(pieces.doc.eq(whole.doc));
    assert.deepEqual(pieces.sources.records.map((r) => r.group.text), whole.sources.records.map((r) => r.group.text));
  }
  // Text without headings is split between paragraphs.
  const { chunkStarts } = await import('../src/markdown/chunks.js');
  assert.ok(chunkStarts('Some words of text.\n\n'.repeat(500), 512).length > 10);
  // Texts with link and footnote definitions are read in pieces too, each
  // with the definitions of the whole text: references in early pieces
  // resolve to definitions at the end, the first definition of a label wins,
  // and a text that ends inside a fence keeps the fence's lines.
  const references = 'A [link][ref], a [collapsed][], a [^note] and [not defined][nope].\n\n';
  const definitions = '[ref]: /x "Title"\n\n[collapsed]: /c\n\n[ref]: /second\n\n[^note]: The note.\n';
  for (const text of [
    references + tricky.repeat(6) + definitions,
    `---\ntitle: x\n---\n\n${references}${tricky.repeat(6)}${definitions}\n\`\`\`\nopen to the end [ref]\n`,
  ]) {
    const whole = doc.parse(text, { minChunk: Infinity });
    const pieces = doc.parse(text, { minChunk: 1 });
    assert.ok(chunkStarts(text, 1).length > 10);
    assert.ok(pieces.doc.eq(whole.doc), text.slice(0, 40));
    assert.deepEqual(pieces.sources.records.map((r) => r.group.text), whole.sources.records.map((r) => r.group.text));
    const defined = ({ links, footnotes }) => [links.map((d) => [d.label, d.url, d.title]), footnotes];
    assert.deepEqual(defined(pieces.sources.definitions), defined(whole.sources.definitions));
  }
});

test('a text is read without the addresses and tables it cannot hold, to the same tree', async () => {
  const { parseMarkdown } = await import('../src/markdown/reader.js');
  const { remark } = docOf();
  const rows = [
    corpus,
    smoke,
    'a | b\n-|-\n1 | 2\n',
    '| a |\n| :-: |\n',
    'a\n:-\n',
    'a|b\r\n-|-\r\n',
    '> | a |\n> | - |\n',
    '- | a |\n  | - |\n',
    'Go to www.example.com, WWW.EXAMPLE.ORG or HTTPS://X.Y/z, or write to a@b.co or mailto:c@d.ef.\n',
    'A heading\n---\n\n***\n\n- - -\n',
  ];
  for (const text of rows) assert.deepEqual(parseMarkdown(remark, text), remark.parse(text), JSON.stringify(text.slice(0, 60)));
  // A paragraph of words and stops on one line holds none of them: reading it tries
  // neither an address at each word nor a table at its line.
  const tried = new Map();
  for (const extension of remark.data('micromarkExtensions')) {
    for (const constructs of [extension.text, extension.flow]) {
      for (const construct of Object.values(constructs ?? {}).flat()) {
        if (!['emailAutolink', 'table'].includes(construct?.name) || construct.counted) continue;
        const tokenize = construct.tokenize;
        construct.counted = true;
        construct.tokenize = function (...args) {
          tried.set(construct.name, (tried.get(construct.name) ?? 0) + 1);
          return tokenize.apply(this, args);
        };
      }
    }
  }
  const line = 'Sentence 1 of a long line, with words to wrap. Sentence 2 of it.\n';
  parseMarkdown(remark, line);
  assert.deepEqual([...tried], []);
  remark.parse(line);
  assert.ok(tried.get('emailAutolink') > 10 && tried.get('table') >= 1, JSON.stringify([...tried]));
});

test('a paragraph with thousands of spans reads with work that grows with its length, not with its square', () => {
  const doc = docOf();
  const paragraph = (bytes) => {
    let text = '';
    for (let i = 0; text.length < bytes; i++) text += `word${i} *em${i}* **strong ${i}** `;
    return `${text}\n`;
  };
  // The cost counted is the elements each splice moves while the paragraph is read: a
  // count, so a busy machine cannot make it pass or fail.
  const moved = (text) => {
    const { prototype } = page.win.Array;
    const splice = prototype.splice;
    let count = 0;
    prototype.splice = function (start, ...rest) {
      count += Math.max(0, this.length - (start < 0 ? this.length + start : start));
      return splice.call(this, start, ...rest);
    };
    try {
      doc.parse(text);
    } finally {
      prototype.splice = splice;
    }
    return count;
  };
  const short = moved(paragraph(64 * 1024));
  const long = moved(paragraph(256 * 1024));
  // Four times the text, about four times the work (none, where no span is spliced into
  // the list of all the paragraph's events; each spliced in made it about sixteen).
  assert.ok(long <= 8 * Math.max(short, 64 * 1024), `${short} elements moved, then ${long}`);
});

test('a text of thousands of references and definitions reads with work that grows with its length, not with their product', () => {
  const doc = docOf();
  const note = (count) => {
    const items = [];
    const definitions = [];
    for (let i = 0; i < count; i++) {
      items.push(`- Item ${i} with [a link][r${i}].`);
      definitions.push(`[r${i}]: https://example.com/${i}`);
    }
    return `${items.join('\n')}\n\n${definitions.join('\n')}\n`;
  };
  // The cost counted is the elements searched for a value while the text is read.
  const searched = (text) => {
    const { prototype } = page.win.Array;
    const includes = prototype.includes;
    let count = 0;
    prototype.includes = function (...args) {
      count += this.length;
      return includes.apply(this, args);
    };
    try {
      doc.parse(text);
    } finally {
      prototype.includes = includes;
    }
    return count;
  };
  const short = searched(note(400));
  const long = searched(note(1600));
  // Four times the references, about four times the work (each reference searched every definition: sixteen).
  assert.ok(long <= 8 * Math.max(short, 400), `${short} elements searched, then ${long}`);
});

// Counts the characters the editor's Markdown reader reads while `action` runs.
function charactersRead(action) {
  const { remark } = docOf();
  const parse = remark.parse;
  let read = 0;
  remark.parse = function (text) {
    read += String(text).length;
    return parse.apply(this, arguments);
  };
  try {
    action();
  } finally {
    remark.parse = parse;
  }
  return read;
}

test('words typed into a long paragraph are read back on their own, not with the whole paragraph', async () => {
  let text = '';
  for (let i = 0; text.length < 200 * 1024; i++) text += `Sentence ${i} with *emphasis*, \`code\`, a [link](https://example.com/${i}) and plain words here. `;
  text = `${text}end\n`;
  page.call('setMarkdown', text, '/tmp/line.md', null);
  await waitFor(() => !docOf().loading);
  const middle = text.indexOf('Sentence 700 ');
  const edit = (needle, replacement) => {
    const view = docOf().view;
    const at = view.state.doc.textContent.indexOf(needle, view.state.doc.textContent.indexOf('Sentence 700 ')) + 1;
    view.dispatch(view.state.tr.insertText(replacement, at, at + needle.length));
  };
  edit('plain', 'simple');
  let expected = text.slice(0, middle) + text.slice(middle).replace('plain', 'simple');
  // Its source is read once, to find where the words are; the check that
  // the new text reads as the edited paragraph reads the words alone.
  let written;
  assert.ok(charactersRead(() => (written = page.call('getMarkdown'))) < text.length * 1.1);
  assert.equal(written, expected);
  edit('words', 'terms');
  expected = text.slice(0, middle) + text.slice(middle).replace('plain words', 'simple terms');
  assert.ok(charactersRead(() => (written = page.call('getMarkdown'))) < 1000);
  assert.equal(written, expected);
});

// Inserts `text` just after (or, with `before`, just before) the first place
// in the document's text where `at` is found, through a normal editor
// transaction.
function typeAt(at, text, { before = false } = {}) {
  const view = docOf().view;
  let found = null;
  view.state.doc.descendants((node, pos) => {
    if (found !== null || !node.isText) return found === null;
    const i = node.text.indexOf(at);
    if (i >= 0) found = pos + i + (before ? 0 : at.length);
    return false;
  });
  assert.ok(found !== null, `${at} found`);
  view.dispatch(view.state.tr.insertText(text, found));
}

test('writing back a paragraph of many lines lines its text up with its source once, not once per line', async () => {
  const lines = [];
  for (let i = 0; i < 600; i++) lines.push(`line ${i} of a paragraph, with some words`);
  const text = `${lines.join('\n')}\n`;
  page.call('setMarkdown', text, '/tmp/lines.md', null);
  await waitFor(() => !docOf().loading);
  typeAt('line 300 of a', 'n');
  page.call('getMarkdown');
  // The paragraph's mdast, as the first save read it: one text node cut into
  // a piece per line. Each time its text is lined up with its source, the
  // whole text is read from it.
  const doc = docOf();
  const record = doc.sources.records[0];
  const mdast = doc.rewriter.origins.get(record.node).origins.get(record.node);
  const whole = mdast.children.find((child) => child.data?.cutFrom).data.cutFrom;
  const value = whole.value;
  let alignments = 0;
  Object.defineProperty(whole, 'value', { get: () => { alignments++; return value; } });
  typeAt('line 500 of a', 'n');
  const written = page.call('getMarkdown');
  assert.equal(written, text.replace('line 300 of a', 'line 300 of an').replace('line 500 of a', 'line 500 of an'));
  assert.ok(alignments <= 1, `the text was lined up ${alignments} times`);
});

test('a long block of any shape is written back by reading only what was typed, from its first save on', async () => {
  const sentence = 'Lorem ipsum dolor sit amet, consectetur adipiscing elit';
  const body = (separator) => {
    let out = '';
    for (let i = 0; out.length < 64 * 1024; i++) out += `${sentence} ${i}${separator}`;
    return out.trimEnd();
  };
  const rows = [
    // [shape, text, typed after (or before) what, what is typed, before, its source]
    ['one line', `${body(' ')}\n`, 'elit 700 Lorem', ' quod', false],
    ['many lines', `${body('\n')}\n`, 'elit 700', ' quod', false],
    ['many lines, at a line\'s start', `${body('\n')}\n`, 'Lorem ipsum dolor sit amet, consectetur adipiscing elit 701', 'Sed ', true],
    ['fenced code', `\`\`\`text\n${body('\n')}\n\`\`\`\n`, 'elit 700', '();\n  x = 1', false],
    ['one line, punctuation in words', `${body(' ')}\n`, 'elit 700', ', and (so) on: x-y.', false],
    ['one line, at its end', `${body(' ')}\n`, body(' ').match(/elit \d+$/)[0], '. The end!', false],
    ['many lines, at a line\'s end', `${body('\n')}\n`, 'elit 700', '; more.', false],
    ['a list item of many lines', `- ${body('\n  ')}\n`, 'elit 700', ', quod.', false],
    ['fenced code in a quote', `> \`\`\`text\n> ${body('\n> ')}\n> \`\`\`\n`, 'elit 700', '();\n  x = 1', false, '();\n>   x = 1'],
  ];
  for (const [shape, text, at, typed, before, source = typed] of rows) {
    page.call('setMarkdown', text, '/tmp/long.md', null);
    await waitFor(() => !docOf().loading);
    typeAt(at, typed, { before });
    let written;
    const read = charactersRead(() => (written = page.call('getMarkdown')));
    assert.equal(written, text.replace(at, before ? source + at : at + source), shape);
    assert.ok(read < 1000, `${shape}: ${read} characters read`);
  }
});

test('a block read with only the definitions it uses reads as with all of the note\'s', () => {
  page.call('setMarkdown', 'x\n', '/tmp/x.md', null);
  const { rewriter } = docOf();
  // (As the note's definitions are written for reading a block: its links', then its footnotes'.)
  const all = ['[a link]: </u> "T"', '[img]: </p.png>', '[a\\]b]: </e>', '[strasse]: </s>', '[ref]: </r>', '[unused]: </n>', '[^note]: -', '[^other]: -'].join('\n');
  const rows = [
    'See [A   Link] here.', // case and white space
    '> See [a\n> link][] now.', // a label across a quote's lines
    'Text[^note] and ![pic][img].', // a footnote, a picture
    'An [e][a\\]b] and [x].', // an escaped bracket
    '- item [ref]\n\n  [REF] again', // in a list item
    'Die [Straße][].', // a case fold that changes the length
    'None at all.',
  ];
  for (const text of rows) {
    const { doc, groups } = rewriter.read(`${text}\n\n${all}`);
    const count = groups.filter((g) => g.start < text.length).reduce((sum, g) => sum + g.size, 0);
    const expected = [];
    for (let i = 0; i < count; i++) expected.push(doc.child(i).toJSON());
    const blocks = rewriter.blocksOf(text, { eol: '\n', definitions: all });
    assert.equal(JSON.stringify(blocks.map((block) => block.toJSON())), JSON.stringify(expected), text);
    assert.ok(!rewriter.suffixFor(text, { eol: '\n', definitions: all }).includes('unused'), text);
  }
});

// A command over the whole of a note whose paragraphs each hold a reference link of
// their own reads each block with the definitions that block uses only: read with
// every definition of the note, each block cost as much as reading them all.
test('a command over a whole note of reference links reads it about once, not once for each definition, and its Undo not at all', async () => {
  const count = 300;
  const paragraphs = [];
  const definitions = [];
  for (let i = 0; i < count; i++) {
    paragraphs.push(`Paragraph ${i} with [a link][r${i}] and *some* words.`);
    definitions.push(`[r${i}]: https://example.com/${i}`);
  }
  const note = `${paragraphs.join('\n\n')}\n\n${definitions.join('\n')}\n`;
  const rows = [
    // [command, its call, each paragraph as written]
    ['Bold', ['applyFormat', 'bold'], (p) => `**${p}**`],
    ['Bullet List', ['toggleList', 'bullet_list'], (p) => `* ${p}`],
    ['Quote', ['toggleBlockquote'], (p) => `> ${p}`],
    ['Heading', ['insertHeading', 1], (p) => `# ${p}`],
  ];
  for (const [command, call, written] of rows) {
    page.call('setMarkdown', note, '/tmp/references.md', null);
    await waitFor(() => !docOf().loading);
    page.call('selectAll');
    page.call(...call);
    let text;
    const read = charactersRead(() => (text = page.call('getMarkdown')));
    for (const paragraph of [paragraphs[0], paragraphs[count - 1]]) assert.ok(text.includes(written(paragraph)), `${command}: ${text.slice(0, 200)}`);
    assert.ok(text.endsWith(`${definitions.join('\n')}\n`), command);
    assert.ok(read < 4 * note.length, `${command}: ${read} characters read for a note of ${note.length}`);
    // Undo shows each block as it was loaded: its text as it was, read again nowhere.
    page.call('undo');
    assert.equal(charactersRead(() => (text = page.call('getMarkdown'))), 0, `${command}, undone`);
    assert.equal(text, note, `${command}, undone`);
  }
});

test('code typed into a long fenced block that could close its fence is read back with the whole block', async () => {
  let code = '';
  for (let i = 0; code.length < 40 * 1024; i++) code += `let value${i} = ${i};\n`;
  const text = `\`\`\`js\n${code}\`\`\`\n`;
  page.call('setMarkdown', text, '/tmp/code.md', null);
  await waitFor(() => !docOf().loading);
  typeAt('let value700 = 700;', '\n```');
  let written;
  const read = charactersRead(() => (written = page.call('getMarkdown')));
  const doc = docOf();
  assert.deepEqual(doc.parse(written).doc.toJSON(), doc.view.state.doc.toJSON());
  assert.ok(read > code.length, `${read} characters read`);
});

// Paragraphs made of every kind of inline syntax, alone, in a quote or in a list item,
// each edited once at random (a seeded generator, the same every run): an edit whose
// words were read back alone is written to read as the document the editor shows.
test('an edit read back on its words alone reads back as the whole paragraph would, whatever syntax is around it', () => {
  let seed = 97;
  const next = (n) => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return seed % n;
  };
  const pick = (list) => list[next(list.length)];
  const syntax = ['word', 'stop. ', ' ', ' ', '*em*', '**strong**', '_u_', '`code`', '[link](http://x.y)', '\\*', '&amp;', 'www.ex.com',
    'a@b.co', '<b>', '~~s~~', '$x$', '!', '(', ')', '-', '#', '1.', '|', ':', '&', '\n', '>', '=', '+', '[ref]', 'http://q.r/s', '\\',
    '<http://z.w>', '2)', '  \n', '---', '*', '_', '`'];
  const typed = ['a', ' ', '.', ',', ':', '!', '?', '-', '+', '#', '(', ')', '&', '@', '=', '/', '1', '>', 'é', '*', '_', '`', '[', ']',
    '<', '~', '$', '\\', '|', 'amp;', 'www.', 'http://'];
  const containers = [(t) => t, (t) => t.replace(/^/gm, '> '), (t) => `- ${t.replace(/\n/g, '\n  ')}`];
  let quiet = 0;
  for (let round = 0; round < 200; round++) {
    let paragraph = 'Start ';
    for (let i = 12 + next(20); i > 0; i--) paragraph += pick(syntax);
    const markdown = `${pick(containers)(`${paragraph.replace(/\n+$/, '')} end`)}\n\n[ref]: http://def\n`;
    page.call('setMarkdown', markdown, '/tmp/random.md', null);
    const doc = docOf();
    const { view } = doc;
    const places = [];
    view.state.doc.descendants((node, pos) => {
      if (node.isText) for (let k = 0; k <= node.text.length; k++) places.push(pos + k);
      return true;
    });
    const at = pick(places);
    let text = '';
    for (let k = 1 + next(4); k > 0; k--) text += pick(typed);
    view.dispatch(next(3) ? view.state.tr.insertText(text, at) : view.state.tr.delete(at, Math.min(at + 1 + next(4), view.state.doc.resolve(at).end())));
    const check = doc.rewriter.readsBackQuietly;
    let alone = false;
    doc.rewriter.readsBackQuietly = function (...args) {
      alone ||= check.apply(this, args);
      return alone;
    };
    const written = page.call('getMarkdown');
    doc.rewriter.readsBackQuietly = check;
    if (!alone) continue;
    quiet++;
    assert.deepEqual(doc.parse(written).doc.toJSON(), view.state.doc.toJSON(), `${JSON.stringify(markdown)} -> ${JSON.stringify(written)}`);
  }
  // Edits that keep the syntax around them as it was are told apart alone.
  assert.ok(quiet > 10, `${quiet} edits read back alone`);
});

test('an edit that could change what the text around it means is read back with its whole paragraph', () => {
  const rows = [
    // [input, needle, replacement]: naively spliced, each would read differently
    ['_ _ x _\n', 'x', ''], // a thematic break
    ['see <a b 1 c> here\n', '1', 'x'], // an HTML tag
    ['see [foo bar baz] here\n\n[foo qux baz]: /u\n', 'bar', 'qux'], // a reference link
    ['one two  three\n', 'three', 'x'], // still two spaces, kept
    ['Visit http://a.b now\n', 'http', 'htxtp'], // a literal address, no longer one
    ['one\ntwo\n', 'two', '==='], // a heading's underline
    ['a\n--|--\n', 'a', 'a | b'], // a table's head row
    ['x *a*b c\n', 'b', 'b.'], // beside a delimiter run
    ['see [x] y\n\n[x]: /u\n', ' y', '(z) y'], // after a link's label
    ['+ 1.( end\n', '(', ''], // a list marker at the start of an item's line
  ];
  for (const [input, needle, replacement] of rows) {
    page.call('setMarkdown', input, '/tmp/doc.md', null);
    editText(needle, replacement);
    const out = page.call('getMarkdown');
    const doc = docOf();
    assert.deepEqual(doc.parse(out).doc.toJSON(), doc.view.state.doc.toJSON(), `${JSON.stringify(input)} -> ${JSON.stringify(out)}`);
  }
});

test('the counts of a long document after an edit write none of it; its line count follows the next save', async () => {
  const { makeDocument } = await import('../bench/make-document.mjs');
  page.call('setMarkdown', makeDocument(300 * 1024), '/tmp/long.md', null);
  await waitFor(() => !docOf().loading);
  const doc = docOf();
  const controller = page.win.Markloom.controller;
  controller.postStats();
  const lines = page.events('docStats').at(-1).lineCount;
  let writes = 0;
  const write = doc.write;
  doc.write = function (...args) {
    writes++;
    return write.apply(this, args);
  };
  try {
    // A paragraph split in two: a blank line and a line more.
    const { view } = doc;
    view.dispatch(view.state.tr.split(view.state.doc.resolve(2).end() - 5));
    controller.postStats();
    assert.equal(writes, 0);
    assert.equal(page.events('docStats').at(-1).lineCount, lines);
    page.call('getMarkdown');
    assert.equal(writes, 1);
    assert.equal(page.events('docStats').at(-1).lineCount, lines + 2);
  } finally {
    doc.write = write;
  }
});

test('long documents load progressively and answer the whole text throughout', async () => {
  const { makeDocument } = await import('../bench/make-document.mjs');
  const text = makeDocument(200 * 1024);
  page.messages.splice(0);
  page.call('setMarkdown', text, '/tmp/long.md', null);
  const doc = docOf();
  assert.ok(doc.loading, 'the rest is still being parsed');
  assert.equal(page.call('getMarkdown'), text);
  editText('Paragraph 0 with', 'First paragraph with');
  const expected = text.replace('Paragraph 0 with', 'First paragraph with');
  assert.equal(page.call('getMarkdown'), expected);
  const { waitFor } = await import('./support/page.mjs');
  await waitFor(() => !doc.loading);
  assert.equal(page.call('getMarkdown'), expected);
  assert.equal(page.events('docChanged').length, 1, 'only the user edit counts as a change');
  // Outline and counts cover the whole text as soon as its last part is in.
  assert.equal(page.events('headingsChange').at(-1).headings.length, (expected.match(/^## /gm) ?? []).length);
  assert.equal(page.events('docStats').at(-1).lineCount, expected.replace(/\n$/, '').split('\n').length);
  // A new document cancels the loading of the previous one.
  page.call('setMarkdown', text, '/tmp/long.md', null);
  page.call('setMarkdown', 'short\n', '/tmp/short.md', null);
  await new Promise((r) => setTimeout(r, 50));
  assert.equal(page.call('getMarkdown'), 'short\n');
});

test('a long document shows at once just the blocks that fill the first screen; the rest and its outline follow it', async () => {
  const { estimatedHeight } = await import('../src/viewport.js');
  const { waitFor } = await import('./support/page.mjs');
  // Sections long enough to be pieces of their own.
  const text = Array.from({ length: 400 }, (_, i) => `## Part ${i}\n\n${'Some words of text. '.repeat(32)}\n`).join('\n');
  const own = Object.getOwnPropertyDescriptor(page.win, 'innerHeight');
  const shown = [];
  try {
    for (const screen of [1500, 4000]) {
      Object.defineProperty(page.win, 'innerHeight', { value: screen, configurable: true });
      const outlines = page.events('headingsChange').length;
      page.call('setMarkdown', text, '/tmp/long.md', null);
      const doc = docOf().view.state.doc;
      assert.ok(docOf().loading);
      assert.ok(estimatedHeight(doc) >= screen, `${screen}: filled`);
      // Without its last section the screen is not filled.
      let lastHeading = 0;
      doc.forEach((node, pos) => (lastHeading = node.type.name === 'heading' ? pos : lastHeading));
      assert.ok(estimatedHeight(doc.copy(doc.content.cut(0, lastHeading))) < screen, `${screen}: no more than needed`);
      assert.equal(page.events('headingsChange').length, outlines, 'the outline waits for the first screen');
      await waitFor(() => page.events('headingsChange').length > outlines);
      shown.push(doc.childCount);
    }
  } finally {
    if (own) Object.defineProperty(page.win, 'innerHeight', own);
    else delete page.win.innerHeight;
  }
  assert.ok(shown[0] < shown[1], `${shown}`);
});

test('a long document given in parts shows its first screen from the start, keeps it in place and edits made meanwhile', async () => {
  const { waitFor } = await import('./support/page.mjs');
  const sections = (count) => Array.from({ length: count }, (_, i) => `## Part ${i}\n\n${'Some words of text. '.repeat(32)}\n`).join('\n');
  const rows = [
    // [what, text, length of the start, fills the first screen from the start]
    ['a start of whole sections', sections(400), 64 * 1024, true],
    ['a start cut inside a section', sections(400), 64 * 1024 + 100, true],
    ['a first block longer than the start', `${'A long first paragraph. '.repeat(4000)}\n\n${sections(200)}`, 64 * 1024, false],
  ];
  for (const [what, text, startLength, fills] of rows) {
    const parts = [text.slice(0, startLength)];
    for (let at = startLength; at < text.length; at += 50 * 1024) parts.push(text.slice(at, at + 50 * 1024));
    page.call('setMarkdown', parts[0], '/tmp/parts.md', null, text.length - startLength);
    const doc = docOf();
    assert.equal(doc.firstScreenShown, fills, what);
    assert.ok(doc.loading, what);
    const first = doc.view.state.doc;
    // A key typed into the first screen before the rest is in.
    if (fills) editText('Part 0', 'Part zero');
    for (const part of parts.slice(1)) {
      if (!doc.firstScreenShown) assert.equal(doc.view.state.doc.textContent, '', `${what}: no part of a block shows`);
      page.call('appendMarkdown', part);
    }
    assert.ok(doc.firstScreenShown, what);
    // Asked as soon as its last part is in, while it still reads them, the page answers the
    // whole note: a save never writes the part read so far.
    const expected = fills ? text.replace('## Part 0\n', '## Part zero\n') : text;
    assert.ok(doc.loading, what);
    assert.equal(page.call('getMarkdown'), expected, what);
    await waitFor(() => !doc.loading);
    assert.equal(page.call('getMarkdown'), expected, what);
    assert.ok(doc.view.state.doc.eq(doc.parse(expected, { minChunk: Infinity }).doc), what);
    if (!fills) continue;
    // What the first screen showed is still the start of the note, block for block.
    for (let i = 1; i < first.childCount; i++) assert.ok(doc.view.state.doc.child(i).eq(first.child(i)), `${what}: block ${i}`);
  }
  // Parts of a note the page was given another note meanwhile go nowhere.
  page.call('setMarkdown', sections(400).slice(0, 64 * 1024), '/tmp/parts.md', null, 10);
  page.call('setMarkdown', 'short\n', '/tmp/short.md', null);
  page.call('appendMarkdown', 'more text\n');
  assert.equal(page.call('getMarkdown'), 'short\n');
});

test('a long document with definitions at its end shows its first screen at once, its references resolved', async () => {
  const { waitFor } = await import('./support/page.mjs');
  const sections = Array.from({ length: 400 }, (_, i) => `## Part ${i}\n\nSee [the source][src] and the note[^n].\n`).join('\n');
  const text = `${sections}\n[src]: https://example.com/source\n\n[^n]: The note.\n`;
  page.call('setMarkdown', text, '/tmp/defined.md', null);
  const doc = docOf();
  assert.ok(doc.loading, 'the rest is read after the first screen');
  let href = null;
  doc.view.state.doc.child(1).descendants((node) => {
    href ??= node.marks.find((mark) => mark.type.name === 'link')?.attrs.href ?? null;
  });
  assert.equal(href, 'https://example.com/source');
  assert.equal(page.call('getMarkdown'), text);
  await waitFor(() => !doc.loading);
  assert.ok(doc.view.state.doc.eq(doc.parse(text, { minChunk: Infinity }).doc));
  assert.equal(page.call('getMarkdown'), text);
  // An edit is written back in place, the references around it untouched.
  editText('Part 3', 'Part three');
  assert.equal(page.call('getMarkdown'), text.replace('## Part 3\n', '## Part three\n'));
});

test('a long document opened at a heading past its first part shows that heading once its part is in', () => {
  const text = Array.from({ length: 400 }, (_, i) => `## Part ${i}\n\n${'Some words of text. '.repeat(32)}\n`).join('\n');
  const doc = docOf();
  const headingShown = (name) => {
    let at = -1;
    doc.view.state.doc.forEach((node, pos) => (at = node.textContent === name ? pos : at));
    return at >= 0 && doc.view.nodeDOM(at).classList.contains('in-window');
  };
  // On a busy machine each step of the load takes long: pieces are appended one by one, and the
  // heading's part comes in while the document is still short enough to be drawn whole.
  const clock = page.win.Date;
  const realNow = clock.now;
  for (const busy of [false, true]) {
    let now = realNow.call(clock);
    if (busy) clock.now = () => (now += 1000);
    try {
      for (const name of ['Part 150', 'Part 399']) {
        page.call('setMarkdown', text, '/tmp/long.md', name.toLowerCase().replace(' ', '-'));
        while (doc.loading) doc.loadMore(doc.loadGeneration);
        assert.ok(headingShown(name), `${name}${busy ? ', busy machine' : ''}`);
      }
    } finally {
      clock.now = realNow;
    }
  }
});

test('a long document grows by appends that each leave it windowed, never drawn whole in between', async () => {
  const { makeDocument } = await import('../bench/make-document.mjs');
  const { WINDOWED_BLOCKS } = await import('../src/viewport.js');
  // The gap between appends is set beyond any wait here, so only the amount of
  // text read decides when pieces are appended, however slow the machine.
  const noGapEnds = 60 * 60 * 1000;
  for (const size of [60 * 1024, 200 * 1024]) {
    page.call('setMarkdown', makeDocument(size), '/tmp/long.md', null);
    const doc = docOf();
    const counts = [doc.view.state.doc.childCount];
    while (doc.loading) {
      doc.appendGap = noGapEnds;
      doc.loadMore(doc.loadGeneration);
      const now = doc.view.state.doc.childCount;
      if (now !== counts[counts.length - 1]) counts.push(now);
    }
    assert.ok(counts.length >= 2, `${size}: ${counts}`);
    assert.ok(counts.slice(1).every((n) => n > WINDOWED_BLOCKS), `${size}: ${counts}`);
  }
  // Pieces too few to be windowed still come in once they have waited two
  // gaps between appends.
  page.call('setMarkdown', makeDocument(60 * 1024), '/tmp/long.md', null);
  const doc = docOf();
  const first = doc.view.state.doc.childCount;
  doc.appendGap = noGapEnds;
  doc.loadMore(doc.loadGeneration);
  doc.loadMore(doc.loadGeneration);
  assert.equal(doc.view.state.doc.childCount, first, 'waits for more');
  doc.lastAppend -= 2 * doc.appendGap;
  doc.loadMore(doc.loadGeneration);
  assert.ok(doc.view.state.doc.childCount > first && doc.view.state.doc.childCount < WINDOWED_BLOCKS, 'appended after two gaps');
  assert.ok(doc.loading);
});

test('once every piece is handed out, the page reads those the workers still hold and drops their later answers', async () => {
  const { makeDocument } = await import('../bench/make-document.mjs');
  const { waitFor } = await import('./support/page.mjs');
  const read = await pieceReader();
  const text = makeDocument(120 * 1024);
  const doc = docOf();
  const original = doc.pool;
  const held = [];
  try {
    doc.pool = { size: 1, cancel() {}, release() {}, room: () => 100, parse: (piece) => new Promise((resolve) => held.push({ piece, resolve })) };
    page.call('setMarkdown', text, '/tmp/long.md', null);
    await waitFor(() => held.length > 3 && doc.pieces.filter((p) => !p.ready).length === 1);
    assert.ok(doc.loading, 'the piece at the front is still with its worker');
    // Answers for pieces the page has read come too late and read otherwise.
    const [front, ...rest] = held;
    for (const { resolve } of rest) resolve(JSON.parse(JSON.stringify(read('# Not this\n'))));
    front.resolve(JSON.parse(JSON.stringify(read(front.piece))));
    await waitFor(() => !doc.loading);
    assert.equal(page.call('getMarkdown'), text);
    assert.ok(doc.view.state.doc.eq(doc.parse(text, { minChunk: Infinity }).doc));
  } finally {
    doc.pool = original;
  }
});

test('parser workers start with a page left waiting for its first document, not with one given a short document at once', async () => {
  const openCountingWorkers = async () => {
    const made = [];
    const page = await openPage({ setup: (win) => {
      win.Worker = class {
        constructor(url) {
          this.url = url;
          this.terminated = false;
          made.push(this);
        }
        postMessage() {}
        terminate() { this.terminated = true; }
      };
    } });
    return { page, made };
  };
  const opened = await openCountingWorkers();
  try {
    opened.page.call('setMarkdown', '# Short\n\nText.\n', '/t/short.md', 'top');
    await new Promise((resolve) => setTimeout(resolve, 400));
    assert.equal(opened.made.length, 0, 'a short first document needs no workers');
  } finally {
    opened.page.close();
  }
  const waiting = await openCountingWorkers();
  try {
    await waitFor(() => waiting.made.length >= 1);
    assert.ok(waiting.made.every((w) => w.url === './parser.js' && !w.terminated));
    waiting.page.call('setMarkdown', '# Short\n\nText.\n', '/t/short.md', 'top');
    assert.ok(waiting.made.every((w) => w.terminated), 'they stop once the first document needs none');
  } finally {
    waiting.page.close();
  }
});

test('parser workers read text to the same document, groups and text as the editor', async () => {
  const { readdirSync } = await import('node:fs');
  const dir = new URL('./fixtures/documents/', import.meta.url);
  const texts = [corpus, smoke, ...readdirSync(dir).map((name) => readFileSync(new URL(name, dir), 'utf8')),
    '---\ntitle: x\n---\n\nA &copy; &amp; &ThickSpace; &nosuch; [[Note|alias]] ![[Pic.png]] $x$ www.example.com ~~s~~\n\n$$\ny\n$$\n',
    '- [ ] task\n- [x] done\n\n| a | b | c |\n| - | :-: | -: |\n| 1 | 2 | 3 | 4 |\n\n*a **b** a*\n\n<div>\nraw\n</div>\n'];
  const read = await pieceReader();
  const doc = docOf();
  for (const text of texts) {
    const fromWorker = read(text);
    const here = doc.parse(text, { minChunk: Infinity });
    const worked = doc.fromWorker(text, fromWorker);
    assert.ok(worked, text.slice(0, 40));
    assert.ok(worked.doc.eq(here.doc), text.slice(0, 40));
    assert.deepEqual(worked.sources.records.map((r) => [r.index, r.group.text, r.group.tail]), here.sources.records.map((r) => [r.index, r.group.text, r.group.tail]));
    assert.equal(worked.sources.prefix, here.sources.prefix);
  }
  // A piece of a document is read with the definitions of the whole document.
  const piece = 'A [link][ref] and a note[^n].\n';
  const definitions = '[ref]: <https://example.com/ref>\n[^n]: -';
  const worked = doc.fromWorker(piece, read(piece, definitions));
  assert.ok(worked.doc.eq(doc.parse(piece, { definitions }).doc));
  assert.ok(!worked.doc.eq(doc.parse(piece).doc), 'the references are links only with the definitions');
  assert.deepEqual(worked.sources.definitions, { links: [], footnotes: [] }, 'the document\'s definitions are not the piece\'s own');
});

test('the bundled parser worker script reads text as the editor does', async () => {
  const { bundleDir } = await import('./support/page.mjs');
  const vm = await import('node:vm');
  const answers = [];
  const events = new EventTarget();
  const scope = {
    performance, setTimeout, clearTimeout, queueMicrotask, console, Event, CustomEvent, EventTarget,
    postMessage: (data) => answers.push(data),
    addEventListener: events.addEventListener.bind(events),
    removeEventListener: events.removeEventListener.bind(events),
    dispatchEvent: events.dispatchEvent.bind(events),
  };
  scope.self = scope;
  vm.runInNewContext(readFileSync(`${await bundleDir()}/parser.js`, 'utf8'), scope);
  const doc = docOf();
  const texts = [corpus, '| a | b |\n| - | -: |\n| 1 | 2 |\n\n$$\nx\n$$\n\n- [x] done\n'];
  texts.forEach((text, id) => scope.onmessage({ data: { id, text } }));
  const { waitFor } = await import('./support/page.mjs');
  await waitFor(() => answers.filter((a) => a.id !== undefined).length === texts.length);
  for (const [id, text] of texts.entries()) {
    const answer = answers.find((a) => a.id === id);
    assert.equal(answer.error, undefined);
    assert.ok(doc.fromWorker(text, answer).doc.eq(doc.parse(text, { minChunk: Infinity }).doc), text.slice(0, 40));
  }
});

test('pieces read by workers are appended in order, whatever order they come back in', async () => {
  const { makeDocument } = await import('../bench/make-document.mjs');
  const { waitFor } = await import('./support/page.mjs');
  const read = await pieceReader();
  const text = makeDocument(200 * 1024);
  const doc = docOf();
  const expected = doc.parse(text, { minChunk: Infinity }).doc;
  const original = doc.pool;
  try {
    // Later pieces answer first; every third piece fails and is read by the
    // page itself; one answers with nodes the editor does not know.
    let asked = 0;
    doc.pool = {
      cancel() {},
      release() {},
      room: () => 1,
      parse(piece) {
        const n = asked++;
        return new Promise((resolve, reject) => setTimeout(() => {
          if (n % 3 === 2) return reject(new Error('worker failed'));
          if (n === 4) return resolve({ doc: JSON.stringify({ type: 'doc', content: [{ type: 'no_such_node' }] }), groups: [], definitions: { links: [], footnotes: [] } });
          resolve(JSON.parse(JSON.stringify(read(piece))));
        }, 40 - n));
      },
    };
    page.call('setMarkdown', text, '/tmp/long.md', null);
    assert.equal(asked, 0, 'nothing is handed over before the first screen is drawn');
    await waitFor(() => asked > 5);
    assert.equal(page.call('getMarkdown'), text);
    await waitFor(() => !doc.loading);
    assert.equal(page.call('getMarkdown'), text);
    assert.ok(doc.view.state.doc.eq(expected), 'the same document as read in one go');
  } finally {
    doc.pool = original;
  }
});
