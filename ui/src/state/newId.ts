// Seven characters from 0-9 and a-z: the fractional digits of a random number in base 36.
export function newId(): string {
  let id = '';
  while (id.length < 7) id += Math.random().toString(36).slice(2);
  return id.slice(0, 7);
}
