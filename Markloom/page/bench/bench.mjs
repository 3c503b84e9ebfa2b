// npm run bench: typing latency and "setMarkdown" time of a 1 MB document in
// the bundled page. `npm run bench -- blocks`: notes of one long block
// instead (a paragraph on one line, one of many lines, a fenced code block,
// one in a quote and a list item of many lines, of 1, 4, 8 and 16 MB, and a
// code block of 100,000, 250,000 and 500,000 two-letter lines): load,
// key and save times and the page's memory, each against a plain textarea
// holding the same text; and the photo note (a picture embedded as a data
// address) to its first layout. `npm run bench -- edits`: large edits in
// notes of 1, 2 and 8 MB of many paragraphs, lines or list items (Ctrl+A and
// Delete, Undo, a paste of 1 MB of paragraphs; see large-edits.js), each
// against a plain textarea doing the same. Runs in the app's web engine when the page
// runner is built (bench/page-runner, or MARKLOOM_BENCH_RUNNER naming it),
// else in headless Chromium when installed, else in jsdom (no real layout
// there). Prints `name: value unit` lines, plus the time commonmark.js needs
// to parse the same text as a reference.
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import * as commonmark from 'commonmark';
import { buildPage } from '../build.mjs';
import { makeDocument, makeBlock, makeShortLines, makePhotoNote, makeNote, makePastedText } from './make-document.mjs';

// `npm run bench -- property`: the page's random editing over more seeds (see property.mjs).
if (process.argv.includes('property')) {
  await import('./property.mjs');
}
// `npm run bench -- writing`: everyday edits over the same documents, the lines they move or rewrite (see writing.mjs).
if (process.argv.includes('writing')) {
  await import('./writing.mjs');
}

const here = path.dirname(new URL(import.meta.url).pathname);
const blocks = process.argv.includes('blocks');
// `npm run bench -- tracking`: what following the editor's steps costs each transaction in a 2 MB note of 25,000 paragraphs,
// and each command over a whole note (Ctrl+A, then the command, and its Undo, each with the save after it) in notes of
// 300, 1,000 and 2,500 paragraphs, each holding a reference link or none; `tracking keys` the first only, `tracking whole`
// the second only, `tracking bold 2500` that command and that count only.
const tracking = process.argv.includes('tracking');
const edits = process.argv.includes('edits');
const markdown = makeDocument();
const MB = 1024 * 1024;
const BLOCK_SIZES = { '1MB': MB, '4MB': 4 * MB, '8MB': 8 * MB, '16MB': 16 * MB };
// MARKLOOM_BENCH_KEYS sets how many keys each note takes (fewer for a quick look).
const BLOCK_KEYS = Number(process.env.MARKLOOM_BENCH_KEYS) || 20;
const BLOCK_SHAPES = ['line', 'lines', 'code', 'quoted', 'item'];
// The engine lays out each line at a cost of its own: blocks of short lines by their count.
const SHORT_LINES = { '100Klines': 100000, '250Klines': 250000, '500Klines': 500000 };
// `blocks 1MB 4MB` measures those sizes only, `blocks code` that shape only,
// `blocks short` the blocks of short lines only, `blocks photo` the photo note only.
const chosen = (all) => {
  const picked = all.filter((arg) => process.argv.includes(arg));
  return picked.length ? picked : all;
};
const photoOnly = process.argv.includes('photo');
const named = (all) => all.some((arg) => process.argv.includes(arg));
const shortOnly = process.argv.includes('short');
const shortToo = shortOnly || !named([...BLOCK_SHAPES, ...Object.keys(BLOCK_SIZES)]);
const notes = blocks ? [
  ...(photoOnly || shortOnly ? [] : chosen(BLOCK_SHAPES).flatMap((shape) => chosen(Object.keys(BLOCK_SIZES))
    .map((size) => ({ name: `block_${shape}_${size}`, text: makeBlock(shape, BLOCK_SIZES[size]) })))),
  ...(photoOnly || !shortToo ? [] : Object.keys(SHORT_LINES)
    .map((count) => ({ name: `block_short_${count}`, text: makeShortLines(SHORT_LINES[count]) }))),
  { name: 'photo_note', text: makePhotoNote() },
] : [];
// `edits paragraphs 2MB` measures that shape and size only.
const EDIT_SHAPES = ['paragraphs', 'lines', 'items'];
const EDIT_SIZES = { '1MB': MB, '2MB': 2 * MB, '8MB': 8 * MB };
if (edits) {
  for (const shape of chosen(EDIT_SHAPES)) {
    for (const size of chosen(Object.keys(EDIT_SIZES))) notes.push({ name: `edits_${shape}_${size}`, text: makeNote(shape, EDIT_SIZES[size]) });
  }
}
const pasted = edits ? makePastedText(MB) : '';
const WHOLE_COMMANDS = ['bold', 'italic', 'code', 'bullet', 'ordered', 'task', 'quote', 'heading', 'delete'];
const WHOLE_COUNTS = ['300', '1000', '2500'];
const wholeNamed = named([...WHOLE_COMMANDS, ...WHOLE_COUNTS, 'whole']);
const trackingKeys = tracking && (process.argv.includes('keys') || !wholeNamed);
const wholeShapes = tracking && (wholeNamed || !process.argv.includes('keys'))
  ? chosen(WHOLE_COMMANDS).flatMap((command) => chosen(WHOLE_COUNTS).flatMap((count) => ['reference', 'plain']
    .map((kind) => ({ command, count: Number(count), kind }))))
  : [];
// A page that has not finished a command over a whole note in this many seconds is given up (MARKLOOM_BENCH_WHOLE_S).
const WHOLE_SECONDS = Number(process.env.MARKLOOM_BENCH_WHOLE_S) || 300;
const results = new Map();
const report = (name, value, unit) => {
  results.set(name, Number(value));
  console.log(`${name}: ${value} ${unit}`);
};

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();
    if (found) return found;
  }
  return null;
}

function pageRunnerPath() {
  const candidates = [process.env.MARKLOOM_BENCH_RUNNER, path.join(here, '../../../build/default/bench/page-runner/page-runner')];
  return candidates.find((file) => file && existsSync(file)) ?? null;
}

// What the page benchmarks: the document, or the notes of one long block.
function writeBenchDocuments(dir, benchNotes, whole = null) {
  writeFileSync(path.join(dir, 'bench-doc.js'), `window.__benchDoc = ${JSON.stringify(markdown)}; window.__benchNotes = ${JSON.stringify(benchNotes)}; window.__benchTracking = ${tracking}; window.__benchPasted = ${JSON.stringify(pasted)}; window.__benchWhole = ${JSON.stringify(whole)};`);
}

// The page with the benchmark document and script, in a fresh folder.
async function benchPage() {
  const dir = await buildPage(mkdtempSync(path.join(tmpdir(), 'markloom-bench-')));
  writeBenchDocuments(dir, notes);
  writeFileSync(path.join(dir, 'page-bench.js'), readFileSync(path.join(here, 'page-bench.js')));
  writeFileSync(path.join(dir, 'large-edits.js'), readFileSync(path.join(here, 'large-edits.js')));
  writeFileSync(path.join(dir, 'bench-run.js'), `(function wait(){
    if (!window.Markloom || !window.Markloom.controller) return setTimeout(wait, 10);
    var report = function (n, v, u) { console.log('BENCH ' + n + ': ' + v + ' ' + u); };
    var done = function () { console.log('BENCH done'); };
    if (window.__benchWhole) window.__runWholeNoteBench(window.__benchWhole, report, done);
    else if (window.__benchTracking) window.__runTrackingBench(report, done);
    else if (window.__benchPasted) window.__runLargeEditBench(window.__benchNotes, window.__benchPasted, report, done);
    else if (window.__benchNotes.length) window.__runLongBlockBench(window.__benchNotes, ${BLOCK_KEYS}, report, done);
    else window.__runMarkloomBench(window.__benchDoc, report, done);
  })();`);
  const html = readFileSync(path.join(dir, 'index.html'), 'utf8').replace(
    '<script type="module" src="./editor.js"></script>',
    '<script src="./bench-doc.js"></script><script src="./page-bench.js"></script><script src="./large-edits.js"></script><script type="module" src="./editor.js"></script><script src="./bench-run.js"></script>',
  );
  writeFileSync(path.join(dir, 'bench.html'), html);
  return dir;
}

function reportLines(lines, unfinished = null) {
  for (const line of lines) {
    if (line === 'done') continue;
    const [name, rest] = line.split(': ');
    const [value, unit] = rest.split(' ');
    report(name, value, unit);
  }
  if (lines.includes('done')) return;
  if (!unfinished) throw new Error('the page benchmark did not finish');
  // A note the page did not finish within the runner's time says so, and the others go on.
  report(`${unfinished}_unfinished`, 1, 'bool');
}

// Each note of one long block in a page of its own, so that none is measured
// in the wake of the one before (and each stays within the runner's time).
async function inPageRunner(runner) {
  const dir = await benchPage();
  console.log('engine: Qt WebEngine (the app\'s, offscreen)');
  const run = (seconds, unfinished) => {
    const out = spawnSync(runner, [path.join(dir, 'bench.html')], { encoding: 'utf8', timeout: seconds * 1000, maxBuffer: 64 * 1024 * 1024 });
    if (process.env.MARKLOOM_BENCH_DEBUG) console.log(out.stderr);
    reportLines((out.stdout ?? '').split('\n').map((l) => l.match(/^BENCH (.+)$/)?.[1]).filter(Boolean), unfinished);
  };
  try {
    for (const benchNotes of blocks || edits ? notes.map((note) => [note]) : tracking && !trackingKeys ? [] : [[]]) {
      writeBenchDocuments(dir, benchNotes);
      run(600, benchNotes[0]?.name);
    }
    // Each command over a whole note in a page of its own, given up after WHOLE_SECONDS.
    for (const shape of wholeShapes) {
      writeBenchDocuments(dir, [], shape);
      run(WHOLE_SECONDS, `whole_${wholeName(shape)}`);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

async function inChromium(browser) {
  const dir = await benchPage();
  const profile = mkdtempSync(path.join(tmpdir(), 'markloom-bench-profile-'));
  const out = spawnSync(browser, [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--no-first-run', `--user-data-dir=${profile}`, '--enable-logging=stderr', '--v=0', '--timeout=90000',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    '--window-size=1000,800', '--dump-dom', `file://${path.join(dir, 'bench.html')}`,
  ], { encoding: 'utf8', timeout: 120000, maxBuffer: 64 * 1024 * 1024 });
  rmSync(profile, { recursive: true, force: true });
  rmSync(dir, { recursive: true, force: true });
  if (process.env.MARKLOOM_BENCH_DEBUG) console.log(out.stderr);
  console.log(`engine: ${execFileSync(browser, ['--version'], { encoding: 'utf8' }).trim()} (headless)`);
  reportLines((out.stderr ?? '').split('\n').map((l) => l.match(/"BENCH ([^"]+)"/)?.[1]).filter(Boolean));
}

async function inJsdom() {
  const { openPage } = await import('../test/support/page.mjs');
  const page = await openPage();
  page.win.eval(readFileSync(path.join(here, 'page-bench.js'), 'utf8'));
  page.win.eval(readFileSync(path.join(here, 'large-edits.js'), 'utf8'));
  console.log('engine: jsdom (no layout; Chromium not installed)');
  const wholeNotes = async () => {
    for (const shape of wholeShapes) await new Promise((resolve) => page.win.__runWholeNoteBench(shape, report, resolve));
  };
  const run = tracking ? (resolve) => (trackingKeys ? page.win.__runTrackingBench(report, resolve) : resolve())
    : edits ? (resolve) => page.win.__runLargeEditBench(notes, pasted, report, resolve)
    : blocks ? (resolve) => page.win.__runLongBlockBench(notes, BLOCK_KEYS, report, resolve) : (resolve) => page.win.__runMarkloomBench(markdown, report, resolve);
  await new Promise(run);
  if (tracking) await wholeNotes();
  page.close();
}

function wholeName(shape) {
  return `${shape.command}_${shape.kind}_${shape.count}`;
}

// A command over a whole note of reference links against the same over plain paragraphs: the command and the save after it.
function reportWholeRatios() {
  for (const shape of wholeShapes.filter((s) => s.kind === 'reference')) {
    const plain = wholeName({ ...shape, kind: 'plain' });
    const reference = wholeName(shape);
    for (const [label, prefix] of [['', ''], ['undo_of_', 'undo_of_']]) {
      const cost = (name) => results.get(`whole_${prefix}${name}`) + results.get(`save_after_${prefix}${name}`);
      if (Number.isNaN(cost(reference)) || Number.isNaN(cost(plain))) continue;
      report(`whole_${label}${shape.command}_${shape.count}_vs_plain_ratio`, (cost(reference) / Math.max(cost(plain), 0.1)).toFixed(2), 'x');
    }
  }
}

console.log(`document: ${markdown.length} bytes`);
const engine = process.env.MARKLOOM_BENCH_ENGINE;
const runner = engine === 'jsdom' || engine === 'chromium' ? null : pageRunnerPath();
const browser = engine === 'jsdom' ? null : chromiumPath();
if (runner) await inPageRunner(runner);
else if (browser) await inChromium(browser);
else await inJsdom();

if (tracking) reportWholeRatios();
if (blocks || tracking || edits) process.exit(0);

// Reference: the same text parsed and rendered by commonmark.js in node.
const t = performance.now();
new commonmark.HtmlRenderer().render(new commonmark.Parser().parse(markdown));
const reference = performance.now() - t;
console.log(`commonmark_js_render_1MB: ${reference.toFixed(1)} ms`);
console.log(`setMarkdown_vs_commonmark_js_ratio: ${(results.get('setMarkdown_1MB') / reference).toFixed(2)} x`);
console.log(`fully_loaded_vs_commonmark_js_ratio: ${(results.get('setMarkdown_fully_loaded_1MB') / reference).toFixed(2)} x`);
// The same text with one link reference definition more, which commonmark.js reads alike.
console.log(`fully_loaded_with_a_definition_vs_commonmark_js_ratio: ${(results.get('setMarkdown_fully_loaded_1MB_with_a_definition') / reference).toFixed(2)} x`);
