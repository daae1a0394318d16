// The easing curves of the page's motion, as cubic-bezier control points.
export const EASE_OUT_EXPO = [0.16, 1, 0.3, 1] as const;
export const EASE_IN = [0.42, 0, 1, 1] as const;
export const EASE_OUT = [0, 0, 0.58, 1] as const;
export const EASE_IN_OUT = [0.7, 0, 0.3, 1] as const;
