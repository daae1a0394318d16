// The build output that the C++ build embeds: the entry document, exactly one entry script and
// the later screens' script it loads, both plain ASCII, exactly one style sheet and the eleven
// font faces, nothing else.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const dist = join(dirname(fileURLToPath(import.meta.url)), '..', 'dist');
const files = [];
(function walk(dir) {
  for (const name of readdirSync(dir)) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) walk(p);
    else files.push('/' + relative(dist, p).split('\\').join('/'));
  }
})(dist);

const FACES = [
  'geist-latin', 'geist-latin-ext', 'geist-cyrillic', 'geist-cyrillic-ext', 'geist-vietnamese',
  'geist-mono-latin', 'geist-mono-latin-ext', 'geist-mono-cyrillic', 'geist-mono-cyrillic-ext',
  'geist-mono-vietnamese', 'geist-mono-symbols2',
];
const problems = [];
const js = files.filter((f) => /^\/assets\/index-[\w-]+\.js$/.test(f));
const later = files.filter((f) => /^\/assets\/laterScreens-[\w-]+\.js$/.test(f));
const css = files.filter((f) => /^\/assets\/index-[\w-]+\.css$/.test(f));
const fonts = files.filter((f) => f.endsWith('.woff2'));
if (!files.includes('/index.html')) problems.push('no /index.html');
if (js.length !== 1) problems.push(`${js.length} entry scripts`);
if (later.length !== 1) problems.push(`${later.length} scripts of the later screens`);
if (css.length !== 1) problems.push(`${css.length} style sheets`);
for (const face of FACES) {
  const re = new RegExp(`^/assets/${face}-wght-normal-[\\w-]+\\.woff2$`);
  if (fonts.filter((f) => re.test(f)).length !== 1) problems.push(`font face ${face} missing`);
}
if (fonts.length !== FACES.length) problems.push(`${fonts.length} font files, ${FACES.length} expected`);
if (files.length !== 4 + FACES.length) problems.push(`unexpected files: ${files.join(', ')}`);
if (problems.length === 0) {
  const html = readFileSync(join(dist, 'index.html'), 'utf8');
  if (!html.includes(`src="${js[0]}"`) || !html.includes(`href="${css[0]}"`)) problems.push('index.html does not name the bundle and the style sheet');
  const entry = readFileSync(join(dist, js[0].slice(1)), 'utf8');
  if (!entry.includes(later[0].slice('/assets/'.length))) problems.push('the entry script does not load the later screens');
  // Plain ASCII, so that the web view parses them as 8-bit text (vite.config.ts).
  for (const script of [js[0], later[0]]) {
    // eslint-disable-next-line no-control-regex -- the class is the ASCII range, NUL included
    if (/[^\x00-\x7f]/.test(readFileSync(join(dist, script.slice(1)), 'utf8'))) problems.push(`${script} is not plain ASCII`);
  }
  const sheet = readFileSync(join(dist, css[0].slice(1)), 'utf8');
  const faces = sheet.match(/@font-face/g)?.length ?? 0;
  if (faces !== FACES.length) problems.push(`${faces} @font-face rules in the style sheet`);
  for (const f of fonts) if (!sheet.includes(f)) problems.push(`the style sheet does not refer to ${f}`);
}
if (problems.length) {
  console.error(`ui/dist is not what the setup program embeds:\n  ${problems.join('\n  ')}`);
  process.exit(1);
}
console.log(`ui/dist: ${files.length} files (index.html, ${js[0]}, ${later[0]}, ${css[0]}, ${fonts.length} fonts)`);
