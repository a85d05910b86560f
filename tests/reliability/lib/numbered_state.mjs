// Large states whose every part names their number, built by the same function in the page and
// here, so that a file left by a killed save can be compared whole against the state before and
// after.

export function numbered_state(seq, tasks, pad) {
  return {
    tasks: Array.from({ length: tasks }, (_, i) => ({
      id: `t${i}`,
      text: `task ${i} of state ${seq}`,
      done: (i + seq) % 3 === 0,
    })),
    holsters: [],
    scratchpad: String(seq % 10).repeat(pad),
    activeHolsterId: null,
    sectionHeights: [33, 33, 34],
    fontSize: 13,
    seq,
  };
}

// Defines window.__rel_state in the page: the same function, from its own source.
export const NUMBERED_STATE_SCRIPT = `window.__rel_state = ${numbered_state.toString()};`;

// Sets `key` to state `seq` and saves, through the bridge calls the interface makes; resolves
// (asynchronously) with how long the set and the save took, in ms. Arguments: key, seq, tasks,
// pad, then the WebDriver callback.
export const SAVE_ONCE_SCRIPT = `
  const [key, seq, tasks, pad, done] = arguments;
  ${NUMBERED_STATE_SCRIPT}
  const invoke = window.__KELVARN_INTERNALS__.invoke;
  const value = window.__rel_state(seq, tasks, pad);
  window.__rel_save = (async () => {
    const rid = await invoke('plugin:store|load', { path: 'kelvarn.json', options: { autoSave: false, defaults: {} } });
    const started = performance.now();
    await invoke('plugin:store|set', { rid, key, value });
    await invoke('plugin:store|save', { rid });
    return performance.now() - started;
  })();
  done(true);`;

// Whether a parsed store file holds one whole numbered state under `key` (from the page or from
// the save loop tool, which saves under appData).
export function whole_state(value, tasks, pad, key = 'appData') {
  const data = value?.[key];
  if (!data || !Number.isInteger(data.seq)) return `no numbered state: ${JSON.stringify(value).slice(0, 80)}`;
  if (!Array.isArray(data.tasks) || data.tasks.length !== tasks) return `tasks: ${data.tasks?.length}`;
  if (typeof data.scratchpad !== 'string' || data.scratchpad.length !== pad) {
    return `scratchpad of ${data.scratchpad?.length} characters`;
  }
  const marker = ` of state ${data.seq}`;
  const mixed = data.tasks.findIndex((task) => !task.text.endsWith(marker));
  if (mixed >= 0) return `task ${mixed} belongs to another state: ${data.tasks[mixed].text}`;
  return null;
}
