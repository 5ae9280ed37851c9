#pragma once
// TNCMResolverService: an NCM suggestion for a free text (a product description or a barcode) from
// the outside NCM classifier (common/integracao/ConsultaPredicaoNCM.h, texts of the product caller),
// with the answers kept in memory for the rest of the run.
//
// Cache: key = the text trimmed and upper-cased, value = the 8-digit NCM. Only successes are kept;
// a failure is never cached, so the next call asks the service again. Entries never expire.
//
// Threads: Resolver blocks for the exchange; the product form calls it on a worker. The cache is
// guarded, so calls from several threads are safe. The setting is read by the screen thread
// (LerConfigPredicaoNCM) and handed over with Configurar before the worker starts. Abortar ends
// every running exchange at once (the form that waits for one is closing).
#include "common/integracao/ConsultaPredicaoNCM.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <set>

class TNCMResolverService
{
public:
    TNCMResolverService() = default;
    explicit TNCMResolverService(integracao::TConfigPredicaoNCM config) : m_config(std::move(config)) {}

    // True with ANCM set when a code was obtained (from the cache or the service); false with AErro
    // set otherwise. Both outputs are emptied first. A blank text: "Texto vazio: nada a consultar.",
    // no request.
    bool Resolver(const QString& ATexto, QString& ANCM, QString& AErro);
    void LimparCache();
    int TamanhoCache() const;

    void Configurar(integracao::TConfigPredicaoNCM config);
    integracao::TConfigPredicaoNCM Config() const;
    void Abortar();

    // The cache key of a text.
    static QString Chave(const QString& texto) { return texto.trimmed().toUpper(); }

private:
    bool ConsultarAPI(const QString& texto, QString& ncm, QString& erro);

    mutable std::mutex m_mutex;
    integracao::TConfigPredicaoNCM m_config;
    QHash<QString, QString> FCache;
    std::set<integracao::TConsultaPredicaoNCM*> m_emCurso;
};

// The one instance of the run, made on first use.
TNCMResolverService& NCMResolver();
