export interface Task {
  id: string;
  text: string;
  done: boolean;
}

export type ImageFormat = 'png' | 'jpeg' | 'webp';

// How a holster names and encodes what is saved into it. Every member is optional: a holster
// stored without them saves as before (the date-and-time names, PNG).
export interface HolsterSaving {
  imageNameTemplate?: string;
  noteNameTemplate?: string;
  counterWidth?: number;
  counterRestartsDaily?: boolean;
  imageFormat?: ImageFormat;
  imageQuality?: number;
}

export interface Holster extends HolsterSaving {
  id: string;
  name: string;
  path: string;
}

export interface AppData {
  tasks: Task[];
  holsters: Holster[];
  scratchpad: string;
  activeHolsterId: string | null;
  sectionHeights: [number, number, number];
  fontSize: number;
  // Members written by other versions stay in the record and are saved back.
  [other: string]: unknown;
}

export type SaveMode = 'image' | 'text';
