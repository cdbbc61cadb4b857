#!/usr/bin/env python3
"""Tries one attack on a running rummy-api-server and prints what a normal client measured during it.

  tools/apiattack/api-attack.py PORT ATTACK [--pid PID] [--database FILE] [--seconds N]

ATTACK is one of:
  none     nothing: the normal client's own figures
  login    32 connections from 127.0.0.2 sending wrong passwords for one account as fast as they are answered
  lock     an outside write transaction on the SQLite file (--database) while 4 connections sign up
  bodies   200 connections (from 127.0.0.2 to .5) each holding an almost complete 1 MiB body
  conns    2000 idle connections from 127.0.0.2 (run-attack.sh "accept": the same with the server at 64
           descriptors, so accept fails)

The normal client (127.0.0.1, one keep-alive connection) asks for the table offers (PRE_ROOMS) in a loop and
reports the median, p99 and worst round trip in ms and how many answers were not OK. With --pid the server's
resident memory (MB) and CPU (% of one core) over the attack are printed too.
"""
import argparse
import os
import socket
import sqlite3
import statistics
import threading
import time

stop = threading.Event()


def form_post(body, declared=None):
    length = len(body) if declared is None else declared
    return ("POST /api/index.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Content-Type: application/x-www-form-urlencoded\r\n"
            f"Content-Length: {length}\r\n\r\n{body}").encode()


def connect(port, source="127.0.0.1"):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def read_answer(s):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(65536)
        if not chunk:
            return None
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            length = int(line.split(b":")[1])
    while len(body) < length:
        chunk = s.recv(65536)
        if not chunk:
            return None
        body += chunk
    return head + b"\r\n\r\n" + body


def ask(port, source, request):
    """One request on a fresh connection; the answer or None."""
    try:
        s = connect(port, source)
        s.sendall(request)
        answer = read_answer(s)
        s.close()
        return answer
    except OSError:
        return None


def login_flooder(port, email):
    request = form_post(f"TAG=LOGIN&email={email}&password=not-the-password")
    while not stop.is_set():
        try:
            s = connect(port, "127.0.0.2")
            while not stop.is_set():
                s.sendall(request)
                if read_answer(s) is None:
                    break
            s.close()
        except OSError:
            time.sleep(0.01)


def signer(port, n):
    while not stop.is_set():
        n += 4
        ask(port, "127.0.0.2", form_post(f"TAG=SIGNUP&name=Lock{n}&email=lock{n}%40example.in&password=pass-word-1"
                                         f"&mobile=97{10000000 + n}&refralCode="))


def server_stats(pid):
    with open(f"/proc/{pid}/status") as f:
        rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:")) / 1024
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    return rss, cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("attack", choices=["none", "login", "lock", "bodies", "conns"])
    parser.add_argument("--pid", type=int)
    parser.add_argument("--database")
    parser.add_argument("--seconds", type=float, default=8)
    args = parser.parse_args()
    port = args.port

    email = f"victim{os.getpid()}@example.in"
    ask(port, "127.0.0.1", form_post(f"TAG=SIGNUP&name=Victim&email={email.replace('@', '%40')}&password=pass-word-1"
                                     f"&mobile=96{os.getpid() % 100000000:08d}&refralCode="))
    # The normal client's connection is open before the attack, as a player's app keeps its own.
    normal = connect(port)
    normal.settimeout(30)
    threads, held, lock = [], [], None
    refused = 0
    if args.attack == "login":
        threads = [threading.Thread(target=login_flooder, args=(port, email.replace("@", "%40"))) for _ in range(32)]
    elif args.attack == "lock":
        lock = sqlite3.connect(args.database, timeout=0, isolation_level=None)
        lock.execute("BEGIN IMMEDIATE")
        threads = [threading.Thread(target=signer, args=(port, os.getpid() * 10 + i)) for i in range(4)]
    elif args.attack == "bodies":
        body = form_post("TAG=PRE_ROOMS&x=" + "x" * (1024 * 1024 - 100), 1024 * 1024 - 100 + 16 + 1)
        for i in range(200):
            try:
                s = connect(port, f"127.0.0.{2 + i % 4}")
                s.sendall(body)
                held.append(s)
            except OSError:
                refused += 1
    elif args.attack == "conns":
        for _ in range(2000):
            try:
                held.append(connect(port, "127.0.0.2"))
            except OSError:
                refused += 1
    for t in threads:
        t.daemon = True
        t.start()
    time.sleep(1)
    before = server_stats(args.pid) if args.pid else None

    request = form_post("TAG=PRE_ROOMS")
    latencies, failures = [], 0
    started = time.perf_counter()
    peak_rss = 0
    while time.perf_counter() - started < args.seconds:
        sent = time.perf_counter()
        try:
            normal.sendall(request)
            answer = read_answer(normal)
        except OSError:
            answer = None
        latencies.append((time.perf_counter() - sent) * 1000)
        if answer is None or b'"status":"OK"' not in answer:
            failures += 1
            normal.close()
            normal = connect(port)
            normal.settimeout(30)
        if args.pid and len(latencies) % 50 == 0:
            peak_rss = max(peak_rss, server_stats(args.pid)[0])
    after = server_stats(args.pid) if args.pid else None
    elapsed = time.perf_counter() - started

    if held:
        closed = 0
        for s in held:
            s.setblocking(False)
            try:
                if s.recv(65536, socket.MSG_PEEK) is not None:
                    closed += 1
            except BlockingIOError:
                pass
            except OSError:
                closed += 1
        print(f"attack connections: {len(held)} opened, {refused} refused at connect, "
              f"{closed} answered or closed by the server")
    stop.set()
    if lock is not None:
        lock.execute("ROLLBACK")
    latencies.sort()
    p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))]
    print(f"normal client: {len(latencies)} requests, median {statistics.median(latencies):.2f} ms, "
          f"p99 {p99:.2f} ms, worst {latencies[-1]:.2f} ms, {failures} not OK")
    if before:
        print(f"server: {max(peak_rss, after[0]):.0f} MB resident at most (at start {before[0]:.0f} MB), "
              f"CPU {100 * (after[1] - before[1]) / elapsed:.0f}% of a core")


if __name__ == "__main__":
    main()
