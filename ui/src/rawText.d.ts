// A file imported with "?raw" is its text (how the bundler serves it).
declare module '*?raw' {
  const text: string;
  export default text;
}
