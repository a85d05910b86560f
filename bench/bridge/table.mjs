// Shared by the benchmark scripts: medians and the rows of the one results table.
export function median(values) {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// | figure | value | baseline | ratio | target |; a missing baseline prints "-".
export function row(figure, value, baseline, target, digits = 2) {
  const has_baseline = typeof baseline === 'number' && Number.isFinite(baseline) && baseline > 0;
  const ratio = has_baseline ? (value / baseline).toFixed(2) : '-';
  const shown_baseline = has_baseline ? baseline.toFixed(digits) : '-';
  return `| ${figure} | ${value.toFixed(digits)} | ${shown_baseline} | ${ratio} | ${target} |`;
}
