// The event benchmark's page: counts "setup://log" events and measures its frame rate with
// requestAnimationFrame, first while idle (the reference) and then during the burst.
const bridge = window.__VANTORIN__;
const counter = document.getElementById('count');
let count = 0;
let firstEvent = 0;
let lastEvent = 0;
let expected = Infinity;
let frames = [];
let recording = false;

function onFrame(now) {
  if (recording) frames.push(now);
  counter.textContent = String(count);
  requestAnimationFrame(onFrame);
}

function frameStats(list) {
  let longest = 0;
  for (let i = 1; i < list.length; i += 1) longest = Math.max(longest, list[i] - list[i - 1]);
  const span = list.length > 1 ? list[list.length - 1] - list[0] : 0;
  return { frames: list.length, fps: span > 0 ? ((list.length - 1) * 1000) / span : 0,
           longest_frame_ms: longest };
}

async function main() {
  await bridge.event.listen('setup://log', () => {
    const now = performance.now();
    if (count === 0) firstEvent = now;
    count += 1;
    lastEvent = now;
    if (count === expected) finish();
  });
  await bridge.invoke('show_window');
  requestAnimationFrame(onFrame);
  // Idle frame rate for one second, the reference.
  await new Promise((resolve) => setTimeout(resolve, 300));
  recording = true;
  await new Promise((resolve) => setTimeout(resolve, 1000));
  recording = false;
  const idle = frameStats(frames);
  frames = [];
  window.benchIdle = idle;
  recording = true;
  expected = await bridge.invoke('bench_start');
  if (count >= expected) finish();
}

let finished = false;
function finish() {
  if (finished) return;
  finished = true;
  // One more frame so that the last batch's frame counts.
  requestAnimationFrame(() => {
    recording = false;
    const burst = frameStats(frames.filter((t) => t >= firstEvent - 1));
    bridge.invoke('bench_result', {
      count, page_ms: lastEvent - firstEvent, idle: window.benchIdle, burst,
    });
  });
}

main();
