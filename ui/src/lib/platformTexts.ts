// Texts that name a program, place or key of the desktop name the one the user has: Explorer,
// the Recycle Bin and the Win key only on Windows.
const onWindows = (userAgent: string) => /Windows/i.test(userAgent);

export function openFolderTitle(userAgent: string = navigator.userAgent): string {
  return onWindows(userAgent) ? 'Open in Explorer' : 'Open in file manager';
}

// What the save dialog says Replace does with the old file.
export function replaceNote(canTrash: boolean, userAgent: string = navigator.userAgent): string {
  const bin = onWindows(userAgent) ? 'Recycle Bin' : 'Trash';
  return canTrash
    ? `Replace moves the old file to the ${bin}.`
    : `This folder has no ${bin}: Replace deletes the old file.`;
}

// What the logo key is called where the user is.
export function logoKeyName(userAgent: string = navigator.userAgent): string {
  return onWindows(userAgent) ? 'Win' : 'Super';
}
