// Bundles the editor page into one folder: node build.mjs <outdir>
// Writes index.html, editor.css (page + ProseMirror + KaTeX styles), editor.js
// and the KaTeX woff2 fonts, copied flat and referenced as url(./NAME.woff2).
import { build as esbuild } from 'esbuild';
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

async function fontFiles() {
  const out = [];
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
  chunks.push(await readFile(path.join(here, 'static', 'editor.css'), 'utf8'));
  const extra = path.join(here, 'static', 'fonts.css');
  try {
    chunks.push(await readFile(extra, 'utf8'));
  } catch {
    // no bundled text fonts
  }
  return chunks.join('\n');
}

export async function buildPage(outdir, { minify = true } = {}) {
  await mkdir(outdir, { recursive: true });
  await esbuild({
    absWorkingDir: here,
    entryPoints: [path.join(here, 'src', 'main.js')],
    bundle: true,
    format: 'iife',
    target: TARGET,
    minify,
    sourcemap: false,
    legalComments: 'none',
    outfile: path.join(outdir, 'editor.js'),
    define: { 'process.env.NODE_ENV': '"production"' },
    logLevel: 'warning',
  });
  await writeFile(path.join(outdir, 'editor.css'), await stylesheet());
  await copyFile(path.join(here, 'static', 'index.html'), path.join(outdir, 'index.html'));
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
