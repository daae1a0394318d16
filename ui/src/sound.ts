// Synthesised chimes: oscillators, gain envelopes and one low-pass filter.

export interface Voice {
  freq: number;
  detune?: number;
  gain: number;
  delay: number;
  duration: number;
  type?: OscillatorType;
}

type AudioContextCtor = new () => AudioContext;

let shared: AudioContext | null = null;

function audioContextCtor(): AudioContextCtor | undefined {
  if (typeof window === 'undefined') return undefined;
  const w = window as unknown as { AudioContext?: AudioContextCtor; webkitAudioContext?: AudioContextCtor };
  return w.AudioContext ?? w.webkitAudioContext;
}

export function getAudioContext(): AudioContext | null {
  const Ctor = audioContextCtor();
  if (!Ctor) return null;
  if (!shared) {
    const ctx = new Ctor();
    shared = ctx;
    if (ctx.state === 'suspended') {
      const resume = () => {
        void Promise.resolve(ctx.resume()).catch(() => {});
        window.removeEventListener('pointerdown', resume);
      };
      window.addEventListener('pointerdown', resume);
    }
  }
  return shared;
}

/** Test helper: forget the shared context (a new page load). */
export function resetAudioContextForTests(): void {
  shared = null;
}

export function playChime(voices: Voice[], master = 0.5): void {
  try {
    const ctx = getAudioContext();
    if (!ctx) return;
    const out = ctx.createGain();
    out.gain.value = master;
    const filter = ctx.createBiquadFilter();
    filter.type = 'lowpass';
    filter.frequency.value = 2400;
    filter.Q.value = 0.4;
    out.connect(filter);
    filter.connect(ctx.destination);
    const t0 = ctx.currentTime;
    for (const v of voices) {
      const osc = ctx.createOscillator();
      osc.type = v.type ?? 'sine';
      osc.frequency.value = v.freq;
      if (v.detune) osc.detune.value = v.detune;
      const g = ctx.createGain();
      const s = t0 + v.delay;
      g.gain.setValueAtTime(0.0001, s);
      g.gain.exponentialRampToValueAtTime(v.gain, s + 0.045);
      g.gain.exponentialRampToValueAtTime(0.0001, s + v.duration);
      osc.connect(g);
      g.connect(out);
      osc.start(s);
      osc.stop(s + v.duration + 0.05);
    }
  } catch {
    // no failure of the audio graph is reported
  }
}

export const INTRO_VOICES: Voice[] = [
  { freq: 440, gain: 0.32, delay: 0, duration: 1.1 },
  { freq: 440, detune: 6, gain: 0.18, delay: 0, duration: 1.1 },
  { freq: 659.25, gain: 0.26, delay: 0.14, duration: 1.15 },
  { freq: 659.25, detune: -5, gain: 0.14, delay: 0.14, duration: 1.15 },
  { freq: 880, gain: 0.12, delay: 0.3, duration: 1.35, type: 'triangle' },
];

export const DONE_VOICES: Voice[] = [
  { freq: 587.33, gain: 0.22, delay: 0, duration: 0.5 },
  { freq: 880, gain: 0.2, delay: 0.09, duration: 0.65 },
  { freq: 1174.66, gain: 0.1, delay: 0.18, duration: 0.7, type: 'triangle' },
];

export const ERROR_VOICES: Voice[] = [
  { freq: 220, gain: 0.26, delay: 0, duration: 0.42 },
  { freq: 233.08, gain: 0.16, delay: 0.05, duration: 0.5 },
];

export function chimeIntro(): void {
  playChime(INTRO_VOICES, 0.5);
}

export function chimeDone(): void {
  playChime(DONE_VOICES, 0.4);
}

export function chimeError(): void {
  playChime(ERROR_VOICES, 0.4);
}
