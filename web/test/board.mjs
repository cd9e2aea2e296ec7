// The sort-puzzle board as the game's state dump shows it, and the next move that wins it: the
// browser test's player, the same reading as the native level bot (tests/support/LevelBot.h).
// Each shelf (`CupBoard`: its layers, the front layer, its lock), the slot anchors "postion1…3",
// and the goods (`GoodItem`) standing on them.

// Shelf kinds that never take a dropped good (a single shelf, a closed vertical shelf).
const kNoDrops = new Set([3, 5]);

function centre(node) {
  if (!node || !Array.isArray(node.rect)) return null;
  const [x, y, w, h] = node.rect;
  return { x: x + w / 2, y: y + h / 2 };
}

function withComponent(dump, type) {
  return dump.nodes.filter((n) => n.activeInHierarchy && n.components && n.components[type]);
}

export function findNode(dump, path) {
  return dump.nodes.find((n) => n.path === path) || null;
}

export function isShown(dump, path) {
  const node = findNode(dump, path);
  return !!(node && node.activeInHierarchy);
}

export function nodeCentre(dump, path) {
  return centre(findNode(dump, path));
}

// The shelves in dump order: {path, type, locked, layers (front first), anchors, goods}.
// A board with moving shelves (sliding lists, falling columns) is not read: level 1 has none.
export function readBoard(dump) {
  if (withComponent(dump, "ColumnScroll").length || withComponent(dump, "InfiniteScrollList").length) {
    throw new Error("moving shelves are not played by the browser test");
  }
  const goods = withComponent(dump, "GoodItem");
  return withComponent(dump, "CupBoard").map((node) => {
    const state = node.components.CupBoard;
    const front = Math.max(state.curlayer || 0, 0);
    const layers = (state.layers || []).slice(front).map((ids) => ids.slice());
    const slots = layers.length ? layers[0].length : 0;
    const anchors = [];
    const standing = [];
    for (let slot = 0; slot < slots; slot++) {
      anchors.push(nodeCentre(dump, `${node.path}/postion${slot + 1}`));
      standing.push(null);
    }
    for (const good of goods) {
      if (!good.path.startsWith(node.path + "/")) continue;
      const at = centre(good);
      if (!at) continue;
      anchors.forEach((anchor, slot) => {
        if (anchor && Math.abs(anchor.x - at.x) < 2 && Math.abs(anchor.y - at.y) < 2) standing[slot] = at;
      });
    }
    const locked = !!state.locked && (state.adlock || 0) - (state.unlocknum || 0) > 0;
    return { path: node.path, type: state.type || 0, locked, layers, anchors, goods: standing };
  });
}

const clears = (layer) => layer.length >= 3 && layer[0] !== 0 && layer.every((id) => id === layer[0]);
const empty = (layer) => layer.every((id) => id === 0);

// The layers after a move: a full front clears, an empty front gives way to the next layer.
function settle(layers) {
  while (layers.length > 1 && (empty(layers[0]) || clears(layers[0]))) layers.shift();
  if (layers.length && clears(layers[0])) layers[0] = layers[0].map(() => 0);
}

function apply(shelves, move) {
  const next = shelves.map((s) => ({ ...s, layers: s.layers.map((l) => l.slice()) }));
  const from = next[move.from].layers;
  const to = next[move.to].layers;
  to[0][move.toSlot] = from[0][move.fromSlot];
  from[0][move.fromSlot] = 0;
  settle(to);
  settle(from);
  return next;
}

function* moves(shelves) {
  for (let f = 0; f < shelves.length; f++) {
    const source = shelves[f];
    if (source.locked || !source.layers.length) continue;
    for (let fs = 0; fs < source.layers[0].length; fs++) {
      if (source.layers[0][fs] === 0) continue;
      for (let t = 0; t < shelves.length; t++) {
        const target = shelves[t];
        if (t === f || target.locked || !target.layers.length || kNoDrops.has(target.type)) continue;
        const ts = target.layers[0].indexOf(0);
        if (ts >= 0) yield { from: f, fromSlot: fs, to: t, toSlot: ts };
      }
    }
  }
}

const solved = (shelves) => shelves.every((s) => s.layers.every(empty));
const key = (shelves) => shelves.map((s) => s.layers.map((l) => l.join(",")).join("|")).join("/");

// The first move of a shortest win (breadth first), or null when there is none within the bound.
export function firstWinningMove(shelves, maxStates = 200000) {
  if (solved(shelves)) return null;
  const seen = new Set([key(shelves)]);
  let frontier = [{ shelves, first: null }];
  while (frontier.length && seen.size < maxStates) {
    const next = [];
    for (const { shelves: board, first } of frontier) {
      for (const move of moves(board)) {
        const after = apply(board, move);
        const k = key(after);
        if (seen.has(k)) continue;
        seen.add(k);
        const start = first || move;
        if (solved(after)) return start;
        next.push({ shelves: after, first: start });
      }
    }
    frontier = next;
  }
  return null;
}

// The drag that plays a move: from the good's centre to the target slot's anchor (canvas pixels).
export function dragFor(shelves, move) {
  const good = shelves[move.from].goods[move.fromSlot];
  const anchor = shelves[move.to].anchors[move.toSlot];
  if (!good || !anchor) {
    throw new Error(`no good node at ${shelves[move.from].path} slot ${move.fromSlot} or no anchor at ${shelves[move.to].path}`);
  }
  return { from: good, to: anchor };
}
