// node bench/roundtrip.mjs [--failures]: edits every top-level block of the
// corpus (CommonMark spec examples and the fixture documents) in the bundled
// page and prints the share of edits after which the whole document renders
// the same apart from the edit (the page's dialect, and commonmark.js where
// the document is plain CommonMark), and the
// share that kept every byte outside the edit (and outside the edited block).
import { openPage } from '../test/support/page.mjs';
import { corpus, editEachBlock } from '../test/support/roundtrip.mjs';

const showFailures = process.argv.includes('--failures');
const page = await openPage();
let edits = 0;
let equivalent = 0;
let kept = 0;
let othersKept = 0;
for (const { name, text } of corpus()) {
  for (const result of editEachBlock(page, text)) {
    edits++;
    if (result.differences.length === 0) equivalent++;
    else if (showFailures) {
      console.error(`${name}, block ${result.index} (${result.block}): differs under ${result.differences.join(', ')}`);
      console.error(`  in:  ${JSON.stringify(text)}`);
      console.error(`  out: ${JSON.stringify(result.out)}`);
    }
    if (result.kept) kept++;
    if (result.othersKept) othersKept++;
  }
}
page.close();
const share = (n) => ((100 * n) / edits).toFixed(1);
console.log(`roundtrip_edited_blocks: ${edits} blocks`);
console.log(`roundtrip_render_equivalent: ${share(equivalent)} %`);
console.log(`roundtrip_bytes_kept_outside_edit: ${share(kept)} %`);
console.log(`roundtrip_other_blocks_kept: ${share(othersKept)} %`);
process.exit(0);
