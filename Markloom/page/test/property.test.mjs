// Random sequences of real editor transactions over the READMEs and
// changelogs the other page tests use: after every step the Markdown the page
// writes, read again, gives the document shown, and every block no step
// touched is written byte for byte (see support/property.mjs). Each seed is a
// test of its own and names its document and steps when it fails; more seeds
// run with `npm run bench -- property --seeds 500`.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage } from './support/page.mjs';
import { PropertyRun, propertyDocuments, describeFailure, KNOWN_FAULTS } from './support/property.mjs';

const SEEDS = 40;
const STEPS = 12;

let page;
let run;
let documents;
before(async () => {
  page = await openPage();
  run = new PropertyRun(page);
  documents = propertyDocuments();
});
after(() => page.close());

for (let seed = 1; seed <= SEEDS; seed++) {
  test(`seed ${seed}: what is written reads back as what is shown, untouched blocks as they were`, { todo: KNOWN_FAULTS[seed] }, async () => {
    assert.ok(documents.length > 50, `${documents.length} documents`);
    const failure = await run.run(seed, documents, STEPS);
    if (failure) assert.fail(describeFailure(failure));
  });
}
