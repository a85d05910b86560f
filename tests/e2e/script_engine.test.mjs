// The engine's web process runs the panel's scripts without the last optimising tier, whose
// compiled code kept the process growing for most of an hour of use; a value the user set wins.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { app_test } from './lib/app.mjs';
import { child_pids, process_name } from './lib/processes.mjs';

function web_process_environment(pid) {
  const tree = [pid];
  for (let i = 0; i < tree.length; ++i) tree.push(...child_pids(tree[i]));
  const web = tree.filter((each) => process_name(each)?.startsWith('WebKitWebProc'));
  assert.equal(web.length, 1, `one web process under the program (found ${web.length})`);
  return readFileSync(`/proc/${web[0]}/environ`, 'latin1').split('\0');
}

const CASES = [
  { given: undefined, want: 'JSC_useFTLJIT=false' },
  { given: 'true', want: 'JSC_useFTLJIT=true' },
];

for (const { given, want } of CASES) {
  const env = given === undefined ? {} : { JSC_useFTLJIT: given };
  app_test(
    `with JSC_useFTLJIT ${given ?? 'unset'} the web process starts with ${want}`,
    async (app) => {
      const options = web_process_environment(app.pid).filter((entry) => entry.startsWith('JSC_useFTLJIT='));
      assert.deepEqual(options, [want]);
    },
    { launch_options: { env } },
  );
}
