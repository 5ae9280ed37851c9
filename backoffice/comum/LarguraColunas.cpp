#include "backoffice/comum/LarguraColunas.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

QVector<int> LargurasColunasGrid(const QVector<TColunaGrade>& colunas, int larguraCliente, int larguraTotal,
                                 bool indicador, const QString& pesos)
{
    QVector<int> larguras;
    larguras.reserve(colunas.size());
    for (const TColunaGrade& c : colunas) larguras.append(c.Largura);
    if (colunas.isEmpty()) return larguras;

    QHash<QString, int> peso;
    for (const QString& par : pesos.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        const QString campo = (igual < 0 ? par : par.left(igual)).trimmed().toUpper();
        if (campo.isEmpty() || peso.contains(campo)) continue;
        bool ok = false;
        const int p = igual < 0 ? 1 : par.mid(igual + 1).trimmed().toInt(&ok);
        peso.insert(campo, igual < 0 || ok ? p : 1);
    }

    QVector<int> nomeadas;
    int somaPesos = 0;
    int livre = (larguraCliente <= 50 ? larguraTotal : larguraCliente) - (indicador ? 33 : 22);
    for (int i = 0; i < colunas.size(); ++i) {
        const auto it = peso.constFind(colunas.at(i).Campo.trimmed().toUpper());
        if (it == peso.cend()) {
            livre -= colunas.at(i).Largura + 1;
        } else {
            nomeadas.append(i);
            somaPesos += *it;
        }
    }
    if (nomeadas.isEmpty() || somaPesos < 1) return larguras;
    const int n = static_cast<int>(nomeadas.size());
    livre = std::max(livre - n, 90 * n);
    int usado = 0;
    for (int k = 0; k < n; ++k) {
        const int i = nomeadas.at(k);
        if (k == n - 1) {
            larguras[i] = std::max(60, livre - usado);
        } else {
            const qint64 p = peso.value(colunas.at(i).Campo.trimmed().toUpper());
            larguras[i] = std::max<int>(60, static_cast<int>(p * livre / somaPesos));
            usado += larguras[i];
        }
    }
    return larguras;
}
