// npm run bench -- property [--seeds N] [--steps N] [--from N]: the page
// tests' random sequences of real editor transactions (see
// test/support/property.mjs) over more seeds than the tests run. Prints each
// failing seed with its document, steps and fault, then
// `property_seeds`, `property_failed` and `property_seconds_per_seed`.
import { performance } from 'node:perf_hooks';
import { openPage } from '../test/support/page.mjs';
import { PropertyRun, propertyDocuments, describeFailure, KNOWN_FAULTS } from '../test/support/property.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const seeds = option('seeds', 200);
const steps = option('steps', 12);
const from = option('from', 1);
const page = await openPage();
const run = new PropertyRun(page);
const documents = propertyDocuments();
let failed = 0;
let known = 0;
const start = performance.now();
for (let seed = from; seed < from + seeds; seed++) {
  const failure = await run.run(seed, documents, steps);
  if (!failure) continue;
  failed++;
  if (KNOWN_FAULTS[seed]) known++;
  console.log(`--- ${KNOWN_FAULTS[seed] ? `known: ${KNOWN_FAULTS[seed]}` : 'new'}\n${describeFailure(failure).slice(0, 4000)}`);
}
page.close();
console.log(`property_seeds: ${seeds} seeds`);
console.log(`property_failed: ${failed} seeds`);
console.log(`property_failed_known: ${known} seeds`);
console.log(`property_seconds_per_seed: ${((performance.now() - start) / 1000 / seeds).toFixed(3)} s`);
process.exit(0);
