// Random sequences of a user's edits over the READMEs and changelogs the
// other page tests use: after every step the Markdown the page writes, read
// again, gives the document shown, and what no step touched is written as
// it was (see support/property.mjs). Each seed is a test of its own and
// names its document and steps when it fails; many more seeds run with
// `npm run bench -- property`.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './support/page.mjs';
import { PropertyRun, propertyDocuments, describeFailure } from './support/property.mjs';

// The work the page tests give this, counted in steps, not in time: SEEDS
// short runs and LONG_SEEDS long ones. Measured once on an idle 8-core
// machine, a step with its check takes about 25 ms, so these take about
// 60 s of the page-test run.
const SEEDS = 120;
const STEPS = 12;
const LONG_SEEDS = 25;
const LONG_STEPS = 40;

let page;
let run;
let documents;
before(async () => {
  page = await openPage();
  run = new PropertyRun(page);
  documents = propertyDocuments();
});
after(() => page.close());

const runs = [
  ...Array.from({ length: SEEDS }, (_, k) => [1 + k, STEPS]),
  ...Array.from({ length: LONG_SEEDS }, (_, k) => [100001 + k, LONG_STEPS]),
];
for (const [seed, steps] of runs) {
  test(`seed ${seed}, ${steps} steps: what is written reads back as what is shown, what no step touched as it was`, async () => {
    assert.ok(documents.length > 50, `${documents.length} documents`);
    const failure = await run.run(seed, documents, steps);
    if (failure) assert.fail(describeFailure(failure));
  });
}
