// Random sequences of a user's edits over the READMEs and changelogs the
// other page tests use: after every step the Markdown the page writes, read
// again, gives the document shown, and what no step touched is written as
// it was (see support/property.mjs). Each seed is a test of its own and
// names its document and steps when it fails; longer runs are in
// property-long.test.mjs, which runs beside this one, and many more seeds
// with `npm run bench -- property`.
//
// The work the page tests give this is counted in steps, not in time: 40
// runs of 12 steps here and 12 of 40 there, 960 steps, about as many in
// each file. A step with its check took 80 ms of one core on the project's
// shared 8-core machine at a load of 15 and 160 ms at a load of 50, so each
// file takes 40 to 80 seconds of the page-test run, the two side by side.
import { propertyTests } from './support/property.mjs';

propertyTests({ first: 1, seeds: 40, steps: 12 });
