import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  chimeDone,
  chimeError,
  chimeIntro,
  getAudioContext,
  playChime,
  resetAudioContextForTests,
} from './sound';

// A stub of the web audio interface that records the graph each chime builds.
class Param {
  value: number;
  events: [string, number, number][] = [];
  constructor(v: number) {
    this.value = v;
  }
  setValueAtTime(v: number, t: number) {
    this.events.push(['set', v, t]);
  }
  exponentialRampToValueAtTime(v: number, t: number) {
    this.events.push(['exp', v, t]);
  }
}
class Node {
  out: unknown[] = [];
  connect(n: unknown) {
    this.out.push(n);
    return n;
  }
}
class Gain extends Node {
  gain = new Param(1);
}
class Filter extends Node {
  type = 'lowpass';
  frequency = new Param(350);
  Q = new Param(1);
}
class Osc extends Node {
  type = 'sine';
  frequency = new Param(440);
  detune = new Param(0);
  started: number[] = [];
  stopped: number[] = [];
  start(t: number) {
    this.started.push(t);
  }
  stop(t: number) {
    this.stopped.push(t);
  }
}

let created: StubContext[] = [];
let initialState = 'running';
class StubContext {
  state = initialState;
  currentTime = 10;
  destination = { name: 'destination' };
  gains: Gain[] = [];
  filters: Filter[] = [];
  oscs: Osc[] = [];
  resumes = 0;
  constructor() {
    created.push(this);
  }
  createGain() {
    const g = new Gain();
    this.gains.push(g);
    return g;
  }
  createBiquadFilter() {
    const f = new Filter();
    this.filters.push(f);
    return f;
  }
  createOscillator() {
    const o = new Osc();
    this.oscs.push(o);
    return o;
  }
  resume() {
    this.resumes++;
    this.state = 'running';
    return Promise.resolve();
  }
}

const w = window as unknown as { AudioContext?: unknown; webkitAudioContext?: unknown };

beforeEach(() => {
  created = [];
  initialState = 'running';
  resetAudioContextForTests();
  w.AudioContext = StubContext;
});
afterEach(() => {
  delete w.AudioContext;
  resetAudioContextForTests();
});

const ctx = () => created[0];
const r = (x: number) => Math.round(x * 1e6) / 1e6;

describe('chimes', () => {
  it.each([
    [
      'intro',
      chimeIntro,
      0.5,
      [
        // freq, detune, gain, delay, duration, type
        [440, 0, 0.32, 0, 1.1, 'sine'],
        [440, 6, 0.18, 0, 1.1, 'sine'],
        [659.25, 0, 0.26, 0.14, 1.15, 'sine'],
        [659.25, -5, 0.14, 0.14, 1.15, 'sine'],
        [880, 0, 0.12, 0.3, 1.35, 'triangle'],
      ],
      1.7,
    ],
    [
      'done',
      chimeDone,
      0.4,
      [
        [587.33, 0, 0.22, 0, 0.5, 'sine'],
        [880, 0, 0.2, 0.09, 0.65, 'sine'],
        [1174.66, 0, 0.1, 0.18, 0.7, 'triangle'],
      ],
      0.93,
    ],
    [
      'error',
      chimeError,
      0.4,
      [
        [220, 0, 0.26, 0, 0.42, 'sine'],
        [233.08, 0, 0.16, 0.05, 0.5, 'sine'],
      ],
      0.6,
    ],
  ] as const)('%s: voices, gains, times and the filter', (_n, chime, master, voices, lastStop) => {
    chime();
    const c = ctx();
    const t0 = c.currentTime;
    // master gain → low-pass filter → output
    const [out, ...voiceGains] = c.gains;
    expect(out.gain.value).toBe(master);
    expect(c.filters).toHaveLength(1);
    const f = c.filters[0];
    expect([f.type, f.frequency.value, f.Q.value]).toEqual(['lowpass', 2400, 0.4]);
    expect(out.out).toEqual([f]);
    expect(f.out).toEqual([c.destination]);

    expect(c.oscs).toHaveLength(voices.length);
    voices.forEach(([freq, detune, gain, delay, duration, type], i) => {
      const o = c.oscs[i];
      const g = voiceGains[i];
      const s = t0 + delay;
      expect(o.frequency.value).toBe(freq);
      expect(o.detune.value).toBe(detune);
      expect(o.type).toBe(type);
      expect(o.out).toEqual([g]);
      expect(g.out).toEqual([out]);
      expect(g.gain.events.map(([k, v, t]) => [k, v, r(t)])).toEqual([
        ['set', 0.0001, r(s)],
        ['exp', gain, r(s + 0.045)],
        ['exp', 0.0001, r(s + duration)],
      ]);
      expect(o.started.map(r)).toEqual([r(s)]);
      expect(o.stopped.map(r)).toEqual([r(s + duration + 0.05)]);
    });
    const last = Math.max(...c.oscs.map((o) => o.stopped[0]));
    expect(r(last - t0)).toBe(lastStop);
  });

  it('one shared context; every chime builds its own nodes', () => {
    chimeError();
    chimeError();
    expect(created).toHaveLength(1);
    expect(ctx().oscs).toHaveLength(4);
    expect(ctx().filters).toHaveLength(2);
  });

  it('master volume defaults to 0.5', () => {
    playChime([{ freq: 100, gain: 0.1, delay: 0, duration: 0.2 }]);
    expect(ctx().gains[0].gain.value).toBe(0.5);
    expect(ctx().oscs[0].type).toBe('sine');
  });

  it('a suspended context is resumed at the first pointer press only', () => {
    initialState = 'suspended';
    chimeIntro();
    const c = ctx();
    expect(c.resumes).toBe(0);
    window.dispatchEvent(new Event('pointerdown'));
    expect(c.resumes).toBe(1);
    window.dispatchEvent(new Event('pointerdown'));
    window.dispatchEvent(new Event('pointerdown'));
    expect(c.resumes).toBe(1);
  });

  it('the state is tested only at creation', () => {
    chimeDone();
    ctx().state = 'suspended';
    chimeDone();
    window.dispatchEvent(new Event('pointerdown'));
    expect(ctx().resumes).toBe(0);
  });

  it('without an audio facility the chimes are silent', () => {
    delete w.AudioContext;
    expect(getAudioContext()).toBeNull();
    expect(() => {
      chimeIntro();
      chimeDone();
      chimeError();
    }).not.toThrow();
    expect(created).toHaveLength(0);
  });

  it('a failing audio graph is not reported', () => {
    class Broken extends StubContext {
      createOscillator(): Osc {
        throw new Error('no');
      }
    }
    w.AudioContext = Broken;
    expect(() => chimeDone()).not.toThrow();
  });
});
