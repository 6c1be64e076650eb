/*
 * Measures the longest event-loop gap: a zero-interval timer calls Vuelta on each turn, and
 * Terminar closes the last gap once and returns milliseconds.
 */
#include "comun/vigia.h"

#include <algorithm>

VigiaBucle::VigiaBucle() {
    paso_.emplace(nullptr);
    reloj_.setInterval(0);
    QObject::connect(&reloj_, &QTimer::timeout, [this] { Vuelta(); });
    desdeUltima_.start();
    reloj_.start();
}

void VigiaBucle::Vuelta() {
    mayorNs_ = std::max(mayorNs_, desdeUltima_.nsecsElapsed());
    desdeUltima_.restart();
}

double VigiaBucle::Terminar() {
    if (paso_) {
        Vuelta();
        reloj_.stop();
        paso_.reset();
    }
    return mayorNs_ / 1e6;
}
