// DOM-free helpers: media URLs, slugs, theme application, settings.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mediaURL } from '../src/media.js';
import { slugify } from '../src/outline.js';
import { ThemeApplier, webFontFamilies, withoutAppleSystemFonts } from '../src/theme.js';
import { Settings } from '../src/settings.js';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { buildPage, rewriteKatexCss } from '../build.mjs';
import { alignText } from '../src/markdown/inline-source.js';
import { continuationPrefix, indentLines } from '../src/markdown/source-text.js';
import { diffSequences } from '../src/markdown/diff.js';
import { textStats } from '../src/stats.js';
import { StepChanges } from '../src/markdown/step-changes.js';

test('media sources map to tessaryn-media URLs relative to the document', () => {
  const rows = [
    ['pic.png', '/Users/a/My Notes/doc.md', 'tessaryn-media:///Users/a/My%20Notes/pic.png'],
    ['../img/a%20b.png?v=2', '/home/u/notes/doc.md', 'tessaryn-media:///home/u/img/a%20b.png'],
    ['img/%C3%A9t%C3%A9.png', '/d/doc.md', 'tessaryn-media:///d/img/%C3%A9t%C3%A9.png'],
    ['/abs/x.png', '', 'tessaryn-media:///abs/x.png'],
    ['file:///abs/y.png', '', 'tessaryn-media:///abs/y.png'],
    ['tessaryn-media:///kept.png', '/d/doc.md', 'tessaryn-media:///kept.png'],
    ['https://example.com/x.png', '/d/doc.md', 'https://example.com/x.png'],
    ['data:image/png;base64,AA==', '/d/doc.md', 'data:image/png;base64,AA=='],
    ['relative.png', '', 'relative.png'],
  ];
  for (const [src, file, want] of rows) assert.equal(mediaURL(src, file), want, src);
});

test('slugs follow the usual heading-anchor form', () => {
  assert.equal(slugify('Hello, World!'), 'hello-world');
  assert.equal(slugify('  Ünïcode  Title '), 'ünïcode--title');
  assert.equal(slugify('a_b-c'), 'a_b-c');
});

test('theme variables are set with setProperty and stale ones removed', () => {
  const calls = [];
  const root = { style: { setProperty: (k, v) => calls.push(['set', k, v]), removeProperty: (k) => calls.push(['remove', k]) } };
  const theme = new ThemeApplier(root);
  theme.apply({ '--bg-color': '#fff', '--font-body': '"Lora", serif', 'not-a-var': 'x', '--bad;': 'y', '--n': 5 });
  theme.apply({ '--bg-color': '#000' });
  theme.apply(null);
  assert.deepEqual(calls, [
    ['set', '--bg-color', '#fff'],
    ['set', '--font-body', '"Lora", serif'],
    ['set', '--bg-color', '#000'],
    ['remove', '--font-body'],
    ['remove', '--bg-color'],
  ]);
  assert.deepEqual(webFontFamilies({ '--google-fonts': 'Fraunces,Crimson Pro,JetBrains Mono' }), ['Fraunces', 'Crimson Pro', 'JetBrains Mono']);
});

test("font stacks are set without Apple's system font names, everything else as given", () => {
  const rows = [
    ['-apple-system, BlinkMacSystemFont, sans-serif', 'sans-serif'],
    ['"-apple-system",\'BlinkMacSystemFont\' , "Noto Sans", serif', '"Noto Sans", serif'],
    ['"SF Mono", Menlo, Monaco, monospace', '"SF Mono", Menlo, Monaco, monospace'],
    ['"Lora",Georgia,serif', '"Lora",Georgia,serif'],
    ['-apple-system', '-apple-system'], // nothing would be left
  ];
  for (const [stack, expected] of rows) assert.equal(withoutAppleSystemFonts(stack), expected, stack);
  const calls = [];
  const theme = new ThemeApplier({ style: { setProperty: (k, v) => calls.push([k, v]), removeProperty() {} } });
  theme.apply({ '--font-body': '-apple-system, sans-serif', '--heading-note': '-apple-system, x', '--font-size': '16px' });
  assert.deepEqual(calls, [['--font-body', 'sans-serif'], ['--heading-note', '-apple-system, x'], ['--font-size', '16px']]);
});

test('settings take the configuration, updates and deactivations', () => {
  const settings = new Settings({ 'editor.focusMode': true });
  const seen = [];
  settings.observe('editor.focusMode', (v) => seen.push(v));
  settings.update([{ key: 'editor.focusMode', value: false }, { value: 1 }, null]);
  settings.deactivate(['editor.focusMode', 'unknown']);
  assert.deepEqual(seen, [true, false, undefined]);
  assert.equal(settings.update('not a list'), null);
});

test('KaTeX font references become flat woff2 references', () => {
  const css = '@font-face{font-family:KaTeX_AMS;src:url(fonts/KaTeX_AMS-Regular.woff2) format("woff2"),url(fonts/KaTeX_AMS-Regular.woff) format("woff"),url(fonts/KaTeX_AMS-Regular.ttf) format("truetype")}';
  assert.equal(rewriteKatexCss(css), '@font-face{font-family:KaTeX_AMS;src:url(./KaTeX_AMS-Regular.woff2) format("woff2")}');
});

test('text values line up with the source they were read from', () => {
  // [source, start, end, value, expected offsets or null]
  const rows = [
    ['ab', 0, 2, 'ab', [0, 1, 2]],
    ['a\\*b', 0, 4, 'a*b', [0, 1, 3, 4]],
    ['x &amp; y', 0, 9, 'x & y', [0, 1, 2, 7, 8, 9]],
    ['&copy;&#10;', 0, 11, '©\n', [0, 6, 11]],
    ['a  \n> > b', 0, 9, 'a\nb', [0, 1, 8, 9]],
    ['a\r\n   b', 0, 7, 'a\r\nb', [0, 1, -1, 6, 7]],
    ['&bogus; x', 0, 9, '&bogus; x', [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]],
    ['ab', 0, 2, 'ac', null],
  ];
  for (const [source, start, end, value, want] of rows) {
    const offsets = alignText(value, source, start, end);
    assert.deepEqual(offsets && Array.from(offsets), want, source);
  }
});

test('lines written into a nested block carry its container markers', () => {
  const rows = [
    ['> - item', 4, '>   '],
    ['1. > quote', 5, '   > '],
    ['- - inner', 4, '    '],
    ['\t- x', 3, '\t  '],
    ['para', 0, ''],
  ];
  for (const [source, offset, want] of rows) assert.equal(continuationPrefix(source, offset), want, source);
  assert.equal(indentLines('a\n\nb', '> ', '\r\n'), 'a\r\n>\r\n> b');
});

test('sequence differences come as separate hunks', () => {
  const same = (a, b) => a === b;
  const hunks = (a, b) => diffSequences([...a], [...b], same);
  assert.deepEqual(hunks('abc', 'abc'), []);
  assert.deepEqual(hunks('foo bar', 'food bars'), [
    { aStart: 3, aEnd: 3, bStart: 3, bEnd: 4 },
    { aStart: 7, aEnd: 7, bStart: 8, bEnd: 9 },
  ]);
  assert.deepEqual(hunks('abcd', 'axd'), [{ aStart: 1, aEnd: 3, bStart: 1, bEnd: 2 }]);
  assert.equal(diffSequences([...'ab'], [...'cd'], same, 1), null);
});

test('parser workers are stopped once a document is read, never while one still reads', async () => {
  const { ParserPool } = await import('../src/markdown/parser-pool.js');
  const made = [];
  const pool = new ParserPool({ size: 2, create: () => {
    const worker = { sent: [], terminated: false, postMessage(m) { this.sent.push(m); }, terminate() { this.terminated = true; } };
    made.push(worker);
    return worker;
  } });
  const first = pool.parse('a');
  const second = pool.parse('b');
  assert.equal(made.length, 2, 'one worker per piece up to the pool size');
  made[0].onmessage({ data: { id: made[0].sent[0].id, doc: '{}', groups: [], definitions: { links: [], footnotes: [] } } });
  assert.equal((await first).doc, '{}');
  pool.release();
  assert.ok(made.every((w) => !w.terminated), 'a worker still reading keeps all');
  made[1].onmessage({ data: { id: made[1].sent[0].id, error: 'bad' } });
  await assert.rejects(second, /bad/);
  pool.release();
  assert.ok(made.every((w) => w.terminated));
  pool.parse('c');
  assert.equal(made.length, 3, 'a later document starts workers again');
});

test('line counts end a last line at a final line break, whatever the line endings', () => {
  const noBlocks = { forEach() {} };
  const rows = [['', 0], ['\n', 1], ['a', 1], ['a\n', 1], ['a\nb', 2], ['a\n\n', 2], ['a\r\nb\r\n', 2], ['\n\n\nx', 4]];
  for (const [text, lines] of rows) assert.equal(textStats(noBlocks, text).lineCount, lines, JSON.stringify(text));
});

test('the built page asks for the chunks its script imports along with the script, and for none it loads later', async () => {
  const dir = await buildPage(mkdtempSync(path.join(tmpdir(), 'markloom-build-')));
  try {
    const script = readFileSync(path.join(dir, 'editor.js'), 'utf8');
    const html = readFileSync(path.join(dir, 'index.html'), 'utf8');
    const files = (pattern) => [...script.matchAll(pattern)].map((m) => m[1]);
    const imported = files(/(?:^|[;}])import\s*(?:\{[^}]*\}\s*from\s*)?"\.\/([^"]+)"/g);
    const later = files(/import\("\.\/([^"]+)"\)/g);
    const preloaded = [...html.matchAll(/<link rel="modulepreload" href="\.\/([^"]+)">/g)].map((m) => m[1]);
    assert.ok(imported.length > 0 && later.includes('katex.js'));
    assert.deepEqual(preloaded.sort(), [...new Set(imported)].sort());
    assert.ok(html.indexOf('modulepreload') < html.indexOf('<script type="module" src="./editor.js">'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the changes of many steps put together tell what changed and where the rest was, whatever order the steps go in', () => {
  // Each slot of a document holds the index of the slot it was before the steps, or -1 when a step put it in or changed it.
  let seed = 7;
  const random = (n) => {
    seed = (seed + 0x6d2b79f5) >>> 0;
    let t = Math.imul(seed ^ (seed >>> 15), seed | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return (((t ^ (t >>> 14)) >>> 0) / 4294967296 * n) | 0;
  };
  const orders = {
    forward: (size, k) => Math.min(size, k * 7),
    backward: (size, k, steps) => Math.max(0, Math.min(size, (steps - k) * 7)),
    anywhere: (size) => random(size + 1),
  };
  for (const [order, place] of Object.entries(orders)) {
    for (let round = 0; round < 20; round++) {
      let slots = Array.from({ length: 500 }, (_, i) => i);
      const changes = new StepChanges(slots.length);
      const steps = 200;
      for (let k = 0; k < steps; k++) {
        const from = place(slots.length, k, steps);
        const to = Math.min(slots.length, from + random(4));
        const inPlace = random(4) === 0;
        const size = inPlace ? to - from : random(4);
        changes.replace(from, to, size);
        slots = [...slots.slice(0, from), ...new Array(size).fill(-1), ...slots.slice(to)];
      }
      const { ranges } = changes.finish();
      const changed = new Array(slots.length).fill(false);
      ranges.forEach(([from, to], i) => {
        assert.ok(from <= to && (i === 0 || ranges[i - 1][1] < from), `${order}: ranges in order, apart`);
        for (let p = from; p < to; p++) changed[p] = true;
      });
      slots.forEach((was, p) => {
        assert.equal(changed[p], was < 0, `${order}: slot ${p} changed`);
        if (was >= 0) assert.equal(changes.back(p), was, `${order}: slot ${p} was at ${was}`);
      });
    }
  }
});
