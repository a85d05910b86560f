// Short (CI) or long mode, and the plain figure lines the suite prints.
export const LONG = process.env.RELIABILITY_LONG === '1';

export function pick(short, long) {
  return LONG ? long : short;
}

// A seeded generator, so that a failing random run can be repeated with RELIABILITY_SEED.
export function make_random(seed = Number(process.env.RELIABILITY_SEED ?? Date.now() % 2 ** 31)) {
  let state = seed >>> 0 || 1;
  const next = () => {
    // xorshift32
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state / 2 ** 32;
  };
  return { seed, next, int: (n) => Math.floor(next() * n), between: (a, b) => a + next() * (b - a) };
}

export function figure(name, value) {
  console.log(`figure: ${name}: ${value}`);
}
