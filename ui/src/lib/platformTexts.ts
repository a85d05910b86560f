// Texts that name a program of the desktop name the one the user has: Explorer only on Windows.
export function openFolderTitle(userAgent: string = navigator.userAgent): string {
  return /Windows/i.test(userAgent) ? 'Open in Explorer' : 'Open in file manager';
}
