// Bundles the editor page into one folder: node build.mjs <outdir>
// Writes index.html, editor.css (page + ProseMirror + KaTeX styles), editor.js
// (a module) with the scripts it loads later (katex.js), parser.js (the script
// of the page's parser workers) and the KaTeX woff2 fonts, copied flat and
// referenced as url(./NAME.woff2).
import { build as esbuild } from 'esbuild';
import { applyPatch, parsePatch } from 'diff';
import { mkdir, readFile, writeFile, readdir, copyFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const TARGET = 'chrome102';

// Packages are installed flat by `npm ci` from the committed lock file.
function packageDir(name) {
  return path.join(here, 'node_modules', name);
}

// KaTeX refers to its fonts as url(fonts/NAME.ext) in three formats; the page
// ships woff2 only, next to the stylesheet.
export function rewriteKatexCss(css) {
  return css
    .replace(/,\s*url\(fonts\/[^)]+\.(?:woff|ttf)\)\s*format\("(?:woff|truetype)"\)/g, '')
    .replace(/url\(fonts\/([^)]+\.woff2)\)/g, 'url(./$1)');
}

// Text fonts that themes name in "--google-fonts", shipped with the page so
// nothing is ever fetched. Regular and bold, upright and italic, Latin and
// Latin Extended subsets.
export const TEXT_FONT_PACKAGES = [
  'crimson-pro', 'fira-code', 'fraunces', 'ibm-plex-mono', 'inconsolata', 'jetbrains-mono',
  'lora', 'newsreader', 'source-code-pro', 'source-serif-4', 'space-mono',
];
const TEXT_FONT_FACES = ['400', '400-italic', '700', '700-italic'];
const TEXT_FONT_SUBSET = /-latin(?:-ext)?-\d+-(?:normal|italic)\.woff2$/;

async function textFonts() {
  const faces = [];
  const files = [];
  for (const pkg of TEXT_FONT_PACKAGES) {
    const dir = packageDir(`@fontsource/${pkg}`);
    for (const face of TEXT_FONT_FACES) {
      let css;
      try {
        css = await readFile(path.join(dir, `${face}.css`), 'utf8');
      } catch {
        continue; // the family has no such face (e.g. no italic)
      }
      for (const block of css.match(/@font-face\s*{[^}]*}/g) ?? []) {
        const m = block.match(/url\(\.\/files\/([^)]+\.woff2)\)/);
        if (!m || !TEXT_FONT_SUBSET.test(m[1])) continue;
        faces.push(block.replace(/src:[^;]*;/, `src: url(./${m[1]}) format('woff2');`));
        files.push({ name: m[1], from: path.join(dir, 'files', m[1]) });
      }
    }
  }
  return { css: faces.join('\n'), files };
}

async function fontFiles() {
  const out = [...(await textFonts()).files];
  const katexFonts = path.join(packageDir('katex'), 'dist', 'fonts');
  for (const name of (await readdir(katexFonts)).sort()) {
    if (name.endsWith('.woff2')) out.push({ name, from: path.join(katexFonts, name) });
  }
  return out;
}

async function stylesheet() {
  const parts = [
    ['prosemirror-view', 'style/prosemirror.css'],
    ['prosemirror-tables', 'style/tables.css'],
  ];
  const chunks = [];
  for (const [pkg, file] of parts) {
    chunks.push(`/* ${pkg} */\n` + (await readFile(path.join(packageDir(pkg), file), 'utf8')));
  }
  chunks.push('/* katex */\n' + rewriteKatexCss(await readFile(path.join(packageDir('katex'), 'dist', 'katex.min.css'), 'utf8')));
  chunks.push('/* text fonts */\n' + (await textFonts()).css);
  chunks.push(await readFile(path.join(here, 'static', 'editor.css'), 'utf8'));
  return chunks.join('\n');
}

// The page's script and the script of its parser workers. Workers have no
// DOM and only read: their bundle takes packages' worker builds where they
// have one, and leaves out what draws, edits or writes Markdown (KaTeX, the
// editor's view, the Markdown writer). A worker starts only once its script
// has come through the page's scheme handler, which takes longer the longer
// the script, and then compiles it.
// The page's script is split where it imports a module dynamically: what the
// first screen does not need (KaTeX) is a script of its own, loaded after it.
const BUNDLES = [
  { entry: 'main.js', out: 'editor', conditions: [], leftOut: [], split: true },
  { entry: 'parse-worker.js', out: 'parser', conditions: ['worker'], leftOut: ['katex', 'prosemirror-view', 'mdast-util-to-markdown'] },
];

// The names a package exports, as node loads it.
async function exportedNames(name) {
  try {
    return Object.keys(await import(name)).filter((key) => key !== 'default' && /^[A-Za-z_$][\w$]*$/.test(key));
  } catch {
    return [];
  }
}

// Replaces the packages named in `names` with a module whose exports (a
// default and the package's own names) fail when used.
function leaveOut(names) {
  const filter = new RegExp(`^(?:${names.join('|')})$`);
  return {
    name: 'leave-out',
    setup(build) {
      build.onResolve({ filter }, (args) => ({ path: args.path, namespace: 'left-out' }));
      build.onLoad({ filter: /.*/, namespace: 'left-out' }, async (args) => ({
        contents: `const missing = function () { throw new Error(${JSON.stringify(`${args.path} is left out of this bundle`)}); };
export default new Proxy({}, { get: () => missing });
${(await exportedNames(args.path)).map((name) => `export const ${name} = missing;`).join('\n')}`,
        loader: 'js',
      }));
    },
  };
}

// Changes to packages' code, as unified diffs in patches/ (why each exists:
// README.md), applied to the named files of the package when it is bundled.
// Each patched package is pinned to one version in package.json, and its
// patch is named after it as patch-package names them
// ("@scope+name+1.2.3.patch"): a package of another version, or a patch that
// no longer fits, fails the build.
const PATCHED = [
  { name: 'prosemirror-view', file: 'dist/index.js' },
  { name: 'mdast-util-from-markdown', file: 'lib/index.js' },
  { name: 'micromark-core-commonmark', file: 'lib/attention.js' },
  { name: 'micromark', file: 'lib/initialize/text.js' },
  { name: 'micromark', file: 'lib/parse.js' },
  { name: '@milkdown/preset-commonmark', file: 'lib/index.js' },
  { name: '@milkdown/transformer', file: 'lib/index.js' },
];

// The patch of a package pinned in package.json: its file, and the version it is for.
async function patchOf(name) {
  const { dependencies } = JSON.parse(await readFile(path.join(here, 'package.json'), 'utf8'));
  const version = dependencies[name];
  if (!/^\d+\.\d+\.\d+$/.test(version ?? '')) throw new Error(`${name} is patched but not pinned to one version in package.json`);
  return { version, patch: path.join(here, 'patches', `${name.replace('/', '+')}+${version}.patch`) };
}

const escapeRegExp = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

function patchPackages() {
  return {
    name: 'patch-packages',
    async setup(build) {
      for (const { name, file } of PATCHED) {
        const { version, patch } = await patchOf(name);
        const installed = JSON.parse(await readFile(path.join(packageDir(name), 'package.json'), 'utf8')).version;
        if (installed !== version) throw new Error(`${name} ${installed} is installed where package.json pins ${version}: run npm ci`);
        const filter = new RegExp(`${escapeRegExp(path.join('node_modules', name, file))}$`);
        build.onLoad({ filter }, async (args) => {
          // (A patch of several files holds a diff for each.)
          const diff = parsePatch(await readFile(patch, 'utf8')).find((each) => each.oldFileName === `a/${file}`);
          const patched = diff ? applyPatch(await readFile(args.path, 'utf8'), diff) : false;
          if (patched === false) throw new Error(`${path.basename(patch)} does not fit ${name}/${file}`);
          return { contents: patched, loader: 'js' };
        });
      }
    },
  };
}

// The files of the shared chunks an entry imports statically, which the page
// would otherwise ask for only once the entry's script is compiled.
function staticImports(metafile, out) {
  const [, entry] = Object.entries(metafile.outputs).find(([file]) => path.basename(file) === `${out}.js`);
  return entry.imports.filter((imported) => imported.kind === 'import-statement').map((imported) => path.basename(imported.path));
}

// index.html asking for the shared chunks together with the page's script.
export function withModulePreloads(html, files) {
  const links = files.map((file) => `<link rel="modulepreload" href="./${file}">\n`).join('');
  return html.replace(/<\/head>/, `${links}$&`);
}

// `split: false` makes every script one classic script, with what the page
// loads later inside it, for a DOM without modules (the page's tests in jsdom).
export async function buildPage(outdir, { minify = true, split = true } = {}) {
  await mkdir(outdir, { recursive: true });
  const preloads = [];
  for (const { entry, out, conditions, leftOut, split: splits } of BUNDLES) {
    const modules = Boolean(splits && split);
    const { metafile } = await esbuild({
      absWorkingDir: here,
      entryPoints: { [out]: path.join(here, 'src', entry) },
      bundle: true,
      format: modules ? 'esm' : 'iife',
      splitting: modules,
      chunkNames: '[name]',
      target: TARGET,
      minify,
      sourcemap: false,
      legalComments: 'none',
      outdir,
      conditions,
      plugins: [patchPackages(), ...(leftOut.length ? [leaveOut(leftOut)] : [])],
      define: { 'process.env.NODE_ENV': '"production"' },
      logLevel: 'warning',
      metafile: modules,
    });
    if (modules) preloads.push(...staticImports(metafile, out));
  }
  await writeFile(path.join(outdir, 'editor.css'), await stylesheet());
  await writeFile(path.join(outdir, 'index.html'), withModulePreloads(await readFile(path.join(here, 'static', 'index.html'), 'utf8'), preloads));
  for (const font of await fontFiles()) await copyFile(font.from, path.join(outdir, font.name));
  return outdir;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const outdir = process.argv[2];
  if (!outdir) {
    console.error('usage: node build.mjs <outdir>');
    process.exit(2);
  }
  buildPage(path.resolve(outdir)).catch((e) => {
    console.error(e);
    process.exit(1);
  });
}
