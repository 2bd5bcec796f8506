// Rasterises one frame of the game's draw list on a 2D canvas. The frame comes
// packed (see draw_packer.hpp): a Float32Array of numbers and a Uint8Array of
// UTF-8 for the picture names and texts. Positions have their origin at the
// bottom-left; the canvas's at the top-left.
"use strict";

class TileriseCanvas {
  static PICTURE_SIZE = 128;
  static TINT_CACHE_LIMIT = 128;
  // Shapes drawn at the size they are shown, as the desktop draws them.
  static CARD_RADIUS = 0.045;  // of the screen's shorter side
  static BUTTON_EDGE = 0.06;  // the darker bottom edge, of the height
  static BUTTON_EDGE_SHADE = 0.7;
  static SKYLINE_ALPHA = 0.08;
  static BACKDROP_TOP = [0x1f, 0x31, 0x60];
  static BACKDROP_BOTTOM = [0x0e, 0x16, 0x30];
  // The skyline's blocks side by side: [left edges..., 1] and each block's top,
  // in fractions of the screen from the bottom-left.
  static SKYLINE_X = [0.00, 0.07, 0.12, 0.17, 0.24, 0.29, 0.35, 0.38, 0.45, 0.52, 0.56, 0.62,
                      0.67, 0.71, 0.78, 0.83, 0.89, 0.94, 1.00];
  static SKYLINE_TOP = [0.12, 0.22, 0.15, 0.30, 0.09, 0.26, 0.36, 0.18, 0.27, 0.11, 0.32, 0.20, 0.38, 0.14, 0.24, 0.10, 0.21, 0.13];

  constructor(ctx, fontFamily) {
    this.ctx = ctx;
    this.fontFamily = fontFamily;
    this.decoder = new TextDecoder();
    this.pictures = new Map();
    this.tinted = new Map();
    this.lastFont = "";
    const measure = document.createElement("canvas");
    measure.width = measure.height = 4;
    this.measureCtx = measure.getContext("2d");
    // Each picture is drawn into its canvas the first time a frame shows it:
    // a start-up draws only the few its first screen needs.
    for (const name of ["button", "card", "video", "hand", "spark", "disc", "icons:4"]) {
      this.pictures.set(name, () => TileriseCanvas.makePicture(name));
    }
    this.ownColours = new Set(["icons:4"]);
  }

  fontAt(pixels) {
    return pixels + "px " + this.fontFamily + ", sans-serif";
  }

  measure(text, pixels) {
    this.measureCtx.font = this.fontAt(pixels);
    return this.measureCtx.measureText(text).width;
  }

  // The game's picture table (its mark and the building designs), sent once at
  // start-up in the packed form of vector_picture.hpp; each is drawn in its own
  // colours, like the desktop's.
  setPictures(numbers, bytes) {
    for (const picture of TileriseCanvas.unpackPictures(numbers, bytes)) {
      this.pictures.set(picture.name, () => TileriseCanvas.makeVectorPicture(picture.shapes));
      this.ownColours.add(picture.name);
    }
  }

  // [{name, shapes: [{kind, color: [r, g, b, a], numbers}]}]; kind 0 is a rounded
  // rectangle, 1 an ellipse, 2 a polygon. What cannot be read ends it early.
  static unpackPictures(numbers, bytes) {
    const decoder = new TextDecoder();
    const pictures = [];
    let i = 0;
    const count = numbers.length > 0 ? numbers[i++] : 0;
    for (let p = 0; p < count; ++p) {
      if (i + 3 > numbers.length) break;
      const offset = numbers[i++], length = numbers[i++], shapeCount = numbers[i++];
      if (offset + length > bytes.length) break;
      const picture = {name: decoder.decode(bytes.subarray(offset, offset + length)), shapes: []};
      for (let s = 0; s < shapeCount; ++s) {
        if (i + 6 > numbers.length) return pictures;
        const kind = numbers[i++];
        const color = Array.from(numbers.subarray(i, i + 4));
        i += 4;
        const n = numbers[i++];
        if (i + n > numbers.length) return pictures;
        picture.shapes.push({kind, color, numbers: Array.from(numbers.subarray(i, i + n))});
        i += n;
      }
      pictures.push(picture);
    }
    return pictures;
  }

  static makeVectorPicture(shapes) {
    const S = TileriseCanvas.PICTURE_SIZE;
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = S;
    const p = canvas.getContext("2d");
    p.scale(S, S);
    for (const {kind, color, numbers: n} of shapes) {
      p.fillStyle = TileriseCanvas.css(color[0], color[1], color[2], color[3]);
      p.beginPath();
      if (kind === 0) {
        const r = Math.max(0, Math.min(n[4], 0.5 * Math.min(n[2] - n[0], n[3] - n[1])));
        p.moveTo(n[0] + r, n[1]);
        p.arcTo(n[2], n[1], n[2], n[3], r);
        p.arcTo(n[2], n[3], n[0], n[3], r);
        p.arcTo(n[0], n[3], n[0], n[1], r);
        p.arcTo(n[0], n[1], n[2], n[1], r);
      } else if (kind === 1) {
        p.ellipse(n[0], n[1], n[2], n[3], 0, 0, 2 * Math.PI);
      } else {
        for (let k = 0; k + 1 < n.length; k += 2) {
          if (k === 0) p.moveTo(n[k], n[k + 1]);
          else p.lineTo(n[k], n[k + 1]);
        }
      }
      p.closePath();
      p.fill("evenodd");
    }
    return canvas;
  }

  static css(r, g, b, a) {
    const c = (v) => Math.round(Math.min(Math.max(v, 0), 1) * 255);
    return "rgba(" + c(r) + "," + c(g) + "," + c(b) + "," + Math.min(Math.max(a, 0), 1) + ")";
  }

  static colorKey(r, g, b, a) {
    const c = (v) => Math.round(Math.min(Math.max(v, 0), 1) * 255);
    return ((c(r) << 24) | (c(g) << 16) | (c(b) << 8) | c(a)) >>> 0;
  }

  draw(n, bytes) {
    const ctx = this.ctx;
    const height = n[1];
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = TileriseCanvas.css(n[2], n[3], n[4], 1);
    ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
    const count = n[6];
    let i = 7;
    for (let k = 0; k < count; ++k) {
      const kind = n[i++];
      if (kind === 0) {
        i = this.triangles(n, i, height);
      } else if (kind === 1) {
        i = this.image(n, i, bytes, height);
      } else if (kind === 2) {
        i = this.text(n, i, bytes, height);
      } else {
        return;  // not a frame this renderer knows: stop rather than misread
      }
    }
  }

  // Triangles of one colour (the mean of their corners) share a path, so the
  // faces of a block have no seams between their halves.
  triangles(n, i, height) {
    const ctx = this.ctx;
    const vertices = n[i++];
    let key = -1;
    let open = false;
    for (let v = 0; v < vertices; v += 3, i += 18) {
      const r = (n[i + 2] + n[i + 8] + n[i + 14]) / 3;
      const g = (n[i + 3] + n[i + 9] + n[i + 15]) / 3;
      const b = (n[i + 4] + n[i + 10] + n[i + 16]) / 3;
      const a = (n[i + 5] + n[i + 11] + n[i + 17]) / 3;
      if (a <= 0) continue;
      const k = TileriseCanvas.colorKey(r, g, b, a);
      if (k !== key) {
        if (open) ctx.fill();
        ctx.fillStyle = TileriseCanvas.css(r, g, b, a);
        ctx.beginPath();
        key = k;
        open = true;
      }
      ctx.moveTo(n[i], height - n[i + 1]);
      ctx.lineTo(n[i + 6], height - n[i + 7]);
      ctx.lineTo(n[i + 12], height - n[i + 13]);
      ctx.closePath();
    }
    if (open) ctx.fill();
    return i;
  }

  image(n, i, bytes, height) {
    const ctx = this.ctx;
    const name = this.decoder.decode(bytes.subarray(n[i], n[i] + n[i + 1]));
    const tintA = n[i + 5];
    const c = i + 6;  // four corners of 8 numbers: x, y, u, v, r, g, b, a
    const next = c + 32;
    if (tintA <= 0) return next;
    const r = n[c + 4], g = n[c + 5], b = n[c + 6], a = n[c + 7];
    if (this.shaped(name, n, c, height, r, g, b, a)) return next;
    const picture = name ? this.tintedPicture(name, r, g, b) : null;
    if (!picture) {
      ctx.fillStyle = TileriseCanvas.css(r, g, b, a);
      ctx.beginPath();
      for (let k = 0; k < 4; ++k) {
        const x = n[c + 8 * k], y = height - n[c + 8 * k + 1];
        if (k === 0) ctx.moveTo(x, y);
        else ctx.lineTo(x, y);
      }
      ctx.closePath();
      ctx.fill();
      return next;
    }
    // The affine map from picture pixels to the canvas through corners bl, br, tl.
    const S = TileriseCanvas.PICTURE_SIZE;
    const s0 = n[c + 2] * S, t0 = (1 - n[c + 3]) * S;
    const s1 = n[c + 10] * S, t1 = (1 - n[c + 11]) * S;
    const s3 = n[c + 26] * S, t3 = (1 - n[c + 27]) * S;
    const x0 = n[c], y0 = height - n[c + 1];
    const x1 = n[c + 8], y1 = height - n[c + 9];
    const x3 = n[c + 24], y3 = height - n[c + 25];
    const ds1 = s1 - s0, dt1 = t1 - t0, ds3 = s3 - s0, dt3 = t3 - t0;
    const det = ds1 * dt3 - ds3 * dt1;
    if (Math.abs(det) < 1e-6) return next;
    const ma = ((x1 - x0) * dt3 - (x3 - x0) * dt1) / det;
    const mc = ((x3 - x0) * ds1 - (x1 - x0) * ds3) / det;
    const mb = ((y1 - y0) * dt3 - (y3 - y0) * dt1) / det;
    const md = ((y3 - y0) * ds1 - (y1 - y0) * ds3) / det;
    const me = x0 - ma * s0 - mc * t0;
    const mf = y0 - mb * s0 - md * t0;
    const sMin = Math.max(0, Math.min(s0, s1, s3)), sMax = Math.min(S, Math.max(s0, s1, s3));
    const tMin = Math.max(0, Math.min(t0, t1, t3)), tMax = Math.min(S, Math.max(t0, t1, t3));
    if (sMax - sMin < 1e-3 || tMax - tMin < 1e-3) return next;
    ctx.setTransform(ma, mb, mc, md, me, mf);
    ctx.globalAlpha = Math.min(Math.max(a, 0), 1);
    ctx.drawImage(picture, sMin, tMin, sMax - sMin, tMax - tMin, sMin, tMin, sMax - sMin,
                  tMax - tMin);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    return next;
  }

  // The interface's plates are upright rectangles; those are drawn at their size.
  shaped(name, n, c, height, r, g, b, a) {
    if (name !== "button" && name !== "card" && name !== "background") return false;
    if (n[c + 1] !== n[c + 9] || n[c] !== n[c + 24]) return false;
    const ctx = this.ctx;
    const x0 = Math.min(n[c], n[c + 16]), x1 = Math.max(n[c], n[c + 16]);
    const y0 = height - Math.max(n[c + 1], n[c + 17]), y1 = height - Math.min(n[c + 1], n[c + 17]);
    const T = TileriseCanvas;
    ctx.globalAlpha = Math.min(Math.max(a, 0), 1);
    if (name === "background") {
      this.backdrop(r, g, b);
    } else if (name === "card") {
      const side = Math.min(ctx.canvas.width, height);
      this.rounded(x0, y0, x1, y1, T.CARD_RADIUS * side, T.css(r, g, b, 1));
    } else {
      // Full round ends at any width, over a darker edge that gives it depth.
      const edge = Math.max(1, (y1 - y0) * T.BUTTON_EDGE);
      const radius = 0.5 * Math.min(x1 - x0, y1 - y0 - edge);
      const s = T.BUTTON_EDGE_SHADE;
      this.rounded(x0, y0 + edge, x1, y1, radius, T.css(r * s, g * s, b * s, 1));
      this.rounded(x0, y0, x1, y1 - edge, radius, T.css(r, g, b, 1));
    }
    ctx.globalAlpha = 1;
    return true;
  }

  rounded(x0, y0, x1, y1, radius, fill) {
    const ctx = this.ctx;
    const r = Math.max(0, Math.min(radius, 0.5 * Math.min(x1 - x0, y1 - y0)));
    ctx.fillStyle = fill;
    ctx.beginPath();
    ctx.moveTo(x0 + r, y0);
    ctx.arcTo(x1, y0, x1, y1, r);
    ctx.arcTo(x1, y1, x0, y1, r);
    ctx.arcTo(x0, y1, x0, y0, r);
    ctx.arcTo(x0, y0, x1, y0, r);
    ctx.closePath();
    ctx.fill();
  }

  // The whole screen's backdrop: a gradient from a lighter top to deep navy,
  // and a faint skyline standing on the bottom edge.
  backdrop(r, g, b) {
    const ctx = this.ctx;
    const T = TileriseCanvas;
    const w = ctx.canvas.width, h = ctx.canvas.height;
    const tone = (c) => T.css((c[0] / 255) * r, (c[1] / 255) * g, (c[2] / 255) * b, 1);
    const gradient = ctx.createLinearGradient(0, 0, 0, h);
    gradient.addColorStop(0, tone(T.BACKDROP_TOP));
    gradient.addColorStop(1, tone(T.BACKDROP_BOTTOM));
    ctx.fillStyle = gradient;
    ctx.fillRect(0, 0, w, h);
    const alpha = ctx.globalAlpha;
    ctx.globalAlpha = alpha * T.SKYLINE_ALPHA;
    ctx.fillStyle = T.css(0xc8 / 255, 0xd8 / 255, 1, 1);
    ctx.beginPath();
    for (let k = 0; k < T.SKYLINE_TOP.length; ++k) {
      const left = Math.round(T.SKYLINE_X[k] * w), right = Math.round(T.SKYLINE_X[k + 1] * w);
      const top = Math.round(h - T.SKYLINE_TOP[k] * h);
      ctx.rect(left, top, right - left, h - top);
    }
    ctx.fill();
    ctx.globalAlpha = alpha;
  }

  text(n, i, bytes, height) {
    const ctx = this.ctx;
    const text = this.decoder.decode(bytes.subarray(n[i], n[i] + n[i + 1]));
    const x = n[i + 2], y = n[i + 3], size = n[i + 4];
    const r = n[i + 5], g = n[i + 6], b = n[i + 7], a = n[i + 8];
    if (a > 0 && size > 0) {
      const font = this.fontAt(Math.round(size * 10) / 10);
      if (font !== this.lastFont || ctx.font !== font) {
        ctx.font = font;
        this.lastFont = font;
      }
      ctx.textAlign = "left";
      // The run's box is one line (1.2 em) tall; the glyphs sit centred in it.
      ctx.textBaseline = "middle";
      ctx.fillStyle = TileriseCanvas.css(r, g, b, a);
      ctx.fillText(text, x, height - (y + 0.6 * size));
    }
    return i + 9;
  }

  // The named picture's canvas, drawn now if it was not yet; null for a name
  // it does not know.
  picture(name) {
    let picture = this.pictures.get(name);
    if (typeof picture === "function") {
      picture = picture();
      this.pictures.set(name, picture);
    }
    return picture || null;
  }

  // The white pictures take the tint's colour (the energy bolt keeps its own
  // yellow, as inline sprites draw untinted); the opacity comes at drawing.
  tintedPicture(name, r, g, b) {
    const base = this.picture(name);
    if (!base) return null;
    if (this.ownColours.has(name)) return base;
    const key = name + "|" + TileriseCanvas.colorKey(r, g, b, 1);
    let picture = this.tinted.get(key);
    if (picture) return picture;
    if (this.tinted.size >= TileriseCanvas.TINT_CACHE_LIMIT) this.tinted.clear();
    picture = document.createElement("canvas");
    picture.width = picture.height = TileriseCanvas.PICTURE_SIZE;
    const p = picture.getContext("2d");
    p.fillStyle = TileriseCanvas.css(r, g, b, 1);
    p.fillRect(0, 0, picture.width, picture.height);
    p.globalCompositeOperation = "destination-in";
    p.drawImage(base, 0, 0);
    this.tinted.set(key, picture);
    return picture;
  }

  // The interface's pictures, drawn once: shapes in picture units (0..1, y down).
  static makePicture(name) {
    const S = TileriseCanvas.PICTURE_SIZE;
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = S;
    const p = canvas.getContext("2d");
    p.scale(S, S);
    p.fillStyle = name === "icons:4" ? "rgb(255,208,48)" : "#fff";
    const rounded = (x0, y0, x1, y1, r) => {
      p.moveTo(x0 + r, y0);
      p.arcTo(x1, y0, x1, y1, r);
      p.arcTo(x1, y1, x0, y1, r);
      p.arcTo(x0, y1, x0, y0, r);
      p.arcTo(x0, y0, x1, y0, r);
      p.closePath();
    };
    const polygon = (points) => {
      points.forEach(([x, y], k) => (k === 0 ? p.moveTo(x, y) : p.lineTo(x, y)));
      p.closePath();
    };
    p.beginPath();
    switch (name) {
      case "button":
        rounded(0, 0, 1, 1, 0.3);
        break;
      case "card":
        rounded(0, 0, 1, 1, 0.18);
        break;
      case "disc": {
        // The burst's mote: solid in the middle, melting into nothing at its rim.
        const glow = p.createRadialGradient(0.5, 0.5, 0, 0.5, 0.5, 0.5);
        glow.addColorStop(0, "rgba(255,255,255,1)");
        glow.addColorStop(0.4, "rgba(255,255,255,1)");
        glow.addColorStop(0.7, "rgba(255,255,255,0.5)");
        glow.addColorStop(1, "rgba(255,255,255,0)");
        p.fillStyle = glow;
        p.arc(0.5, 0.5, 0.5, 0, 2 * Math.PI);
        break;
      }
      case "video":
        polygon([[0.28, 0.16], [0.28, 0.84], [0.86, 0.5]]);
        break;
      case "hand":
        rounded(0.42, 0.04, 0.6, 0.6, 0.09);   // pointing finger
        rounded(0.3, 0.44, 0.84, 0.96, 0.14);  // palm and fist
        p.moveTo(0.33, 0.62);
        p.ellipse(0.24, 0.62, 0.09, 0.17, 0, 0, 2 * Math.PI);  // thumb
        break;
      case "spark":
        // A four-pointed star with a round heart: reads as a glint even when small.
        polygon([[0.5, 0], [0.6, 0.4], [1, 0.5], [0.6, 0.6], [0.5, 1], [0.4, 0.6], [0, 0.5],
                 [0.4, 0.4]]);
        p.moveTo(0.7, 0.5);
        p.arc(0.5, 0.5, 0.2, 0, 2 * Math.PI);
        break;
      case "icons:4":
        polygon([[0.58, 0.02], [0.18, 0.56], [0.46, 0.56], [0.36, 0.98], [0.84, 0.4],
                 [0.56, 0.4], [0.7, 0.02]]);
        break;
      default:
        p.rect(0, 0, 1, 1);
    }
    p.fill("nonzero");
    return canvas;
  }
}

globalThis.TileriseCanvas = TileriseCanvas;
