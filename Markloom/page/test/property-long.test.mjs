// The page tests' random editing (see property.test.mjs) in longer runs,
// whose later steps edit what earlier ones made.
import { propertyTests } from './support/property.mjs';

propertyTests({ first: 100001, seeds: 12, steps: 40 });
