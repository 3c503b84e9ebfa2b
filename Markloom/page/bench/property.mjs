// npm run bench -- property [--seeds N] [--steps N] [--from N] [--jobs N]
// [--all]: the page tests' random editing (see test/support/property.mjs)
// over many more seeds than the tests run, in `jobs` processes side by side
// (each with a page of its own). Prints each failing seed with its
// document, steps and fault (with --all, every fault of a seed: after each
// the steps go on from the note as written), then `property_seeds`,
// `property_failed`, `property_steps_per_second` and
// `property_seconds_per_seed`.
import { fork } from 'node:child_process';
import { availableParallelism } from 'node:os';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';

const option = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const seeds = option('seeds', 5000);
const steps = option('steps', 12);
const from = option('from', 1);
const jobs = Math.max(1, Math.min(seeds, option('jobs', Math.max(1, availableParallelism() - 1))));
const shard = option('shard', -1);
const all = process.argv.includes('--all');

if (shard >= 0) {
  // One of the jobs: every `jobs`-th seed from `from + shard`, each failure sent as it is found.
  const { openPage } = await import('../test/support/page.mjs');
  const { PropertyRun, propertyDocuments, describeFailure } = await import('../test/support/property.mjs');
  const page = await openPage();
  const run = new PropertyRun(page);
  const documents = propertyDocuments();
  const report = (failure) => process.send({ failure: describeFailure(failure).slice(0, 4000) });
  for (let seed = from + shard; seed < from + seeds; seed += jobs) {
    const failure = await run.run(seed, documents, steps, all ? report : null);
    if (failure) report(failure);
    process.send({ seed });
  }
  page.close();
  process.exit(0);
}

const start = performance.now();
let done = 0;
let failed = 0;
let faults = 0;
const script = fileURLToPath(import.meta.url);
const shared = ['property', '--seeds', seeds, '--steps', steps, '--from', from, '--jobs', jobs, ...(all ? ['--all'] : [])].map(String);
await Promise.all(Array.from({ length: jobs }, (_, k) => new Promise((resolve, reject) => {
  const child = fork(script, [...shared, '--shard', String(k)]);
  const failing = new Set();
  child.on('message', ({ seed, failure }) => {
    if (seed !== undefined) {
      done++;
      return;
    }
    failing.add(failure.slice(0, failure.indexOf(' on ')));
    faults++;
    console.log(`---\n${failure}`);
  });
  child.on('exit', (code) => {
    failed += failing.size;
    if (code === 0) resolve();
    else reject(new Error(`job ${k} ended with ${code}`));
  });
})));
const seconds = (performance.now() - start) / 1000;
console.log(`property_seeds: ${done} seeds of ${steps} steps`);
console.log(`property_failed: ${failed} seeds`);
if (all) console.log(`property_faults: ${faults} faults`);
console.log(`property_steps_per_second: ${((done * steps) / seconds).toFixed(1)} steps/s (${jobs} jobs)`);
console.log(`property_seconds_per_seed: ${((seconds * jobs) / done).toFixed(3)} s`);
process.exit(0);
