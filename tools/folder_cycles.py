#!/usr/bin/env python3
"""Fails when the folders of src/ include each other in a cycle.

A folder is a top folder of src/ (match, units, ...) or, inside the engine, one of its parts
(engine/core, engine/render, ...). An edge A -> B is an #include "B/..." in a file of A. The
folders must form layers: every cycle of edges is printed with the include lines that close it,
and the exit status is 1. `--graph` also prints every folder's edges and the layers, lowest first.
"""
import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    parts = path.split('/')
    if len(parts) < 2:
        return None  # a file at the top of src/ (or an include of the same folder)
    if parts[0] == 'engine' and len(parts) > 2:
        return 'engine/' + parts[1]
    return parts[0]


def read_edges(src):
    edges = collections.defaultdict(lambda: collections.defaultdict(list))
    for directory, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(directory, name)
            rel = os.path.relpath(path, src).replace(os.sep, '/')
            source = folder_of(rel)
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = folder_of(m.group(1))
                    if target and target != source and os.path.exists(os.path.join(src, m.group(1))):
                        edges[source][target].append(f'{rel}:{number}: #include "{m.group(1)}"')
    return edges


def strongly_connected(nodes, edges):
    """Tarjan's components, iteratively; each component is a sorted list of folders."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    for root in nodes:
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, {}))))]
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        while work:
            node, successors = work[-1]
            advanced = False
            for succ in successors:
                if succ not in index:
                    index[succ] = low[succ] = len(index)
                    stack.append(succ)
                    on_stack.add(succ)
                    work.append((succ, iter(sorted(edges.get(succ, {})))))
                    advanced = True
                    break
                if succ in on_stack:
                    low[node] = min(low[node], index[succ])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                result.append(sorted(component))
    return result


def shortest_cycle(component, edges):
    """The shortest path from a folder of the component back to itself: [a, b, ..., a]."""
    members = set(component)
    best = None
    for start in component:
        previous = {start: None}
        queue = collections.deque([start])
        found = None
        while queue and found is None:
            node = queue.popleft()
            for succ in sorted(edges.get(node, {})):
                if succ not in members:
                    continue
                if succ == start:
                    found = node
                    break
                if succ not in previous:
                    previous[succ] = node
                    queue.append(succ)
        if found is None:
            continue
        path = [start]
        node = found
        while node is not None:
            path.append(node)
            node = previous[node]
        path.reverse()
        if best is None or len(path) < len(best):
            best = path
    return best


def layers(nodes, edges):
    """Depth of each folder above the folders it includes (0: includes no other folder)."""
    depth = {}

    def visit(node):
        if node not in depth:
            depth[node] = 0
            depth[node] = 1 + max((visit(t) for t in edges.get(node, {})), default=-1)
        return depth[node]

    for node in nodes:
        visit(node)
    return depth


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    src = args[0] if args else 'src'
    edges = read_edges(src)
    nodes = sorted(set(edges) | {t for targets in edges.values() for t in targets})
    cycles = [c for c in strongly_connected(nodes, edges) if len(c) > 1]
    if '--graph' in sys.argv:
        for source in nodes:
            targets = edges.get(source, {})
            print(f'{source} -> ' + ', '.join(f'{t}({len(targets[t])})' for t in sorted(targets)))
    if cycles:
        print(f'folder include cycles in {src}: {len(cycles)}')
        for component in cycles:
            print(f'  {len(component)} folders include each other: {" ".join(component)}')
            print('  shortest cycle among them, with an include line for each step:')
            path = shortest_cycle(component, edges)
            for source, target in zip(path, path[1:]):
                lines = edges[source][target]
                more = f' (+{len(lines) - 1} more)' if len(lines) > 1 else ''
                print(f'    {source} -> {target}: {lines[0]}{more}')
        return 1
    if '--graph' in sys.argv:
        depth = layers(nodes, edges)
        for level in range(max(depth.values(), default=-1) + 1):
            print(f'layer {level}: ' + ' '.join(n for n in nodes if depth[n] == level))
    return 0


if __name__ == '__main__':
    sys.exit(main())
