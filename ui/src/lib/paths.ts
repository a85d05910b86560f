// Paths come from the folder dialog in the host's own form, so both separators are accepted.

// The part after the last "\" or "/"; the whole path when it has neither. A path ending in a
// separator (a root such as "C:\" or "/") gives an empty name.
export function lastPathPart(path: string): string {
  const cut = Math.max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
  return path.slice(cut + 1);
}

// The separator the path itself uses: "\" when it has one and no "/", otherwise "/".
export function separatorOf(path: string): '\\' | '/' {
  return path.includes('\\') && !path.includes('/') ? '\\' : '/';
}

// Exactly one separator is always inserted, also after a root ("/" + "x" gives "//x"): the host
// treats repeated separators as one, and the path keeps the form the user's parent came in.
export function joinPath(parent: string, name: string): string {
  return parent + separatorOf(parent) + name;
}

// Why a typed name cannot be a new folder inside the chosen parent, or null when it can. A
// separator would make nested folders or leave the parent, and a name of dots only names the
// parent or its parent ("." and "..", and on Windows any run of dots, whose trailing dots are
// dropped).
export function folderNameProblem(name: string): string | null {
  if (name.includes('/') || name.includes('\\')) return 'A folder name cannot contain / or \\';
  if (/^\.+$/.test(name)) return 'A folder name cannot be made of dots only';
  return null;
}
