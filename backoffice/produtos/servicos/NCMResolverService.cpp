/*
 * Answers from memory when it can and asks the service otherwise. One mutex guards the cache, the
 * settings and the set of running queries; it is not held during an exchange, so other threads can
 * go on and Abortar can reach the queries.
 */
#include "backoffice/produtos/servicos/NCMResolverService.h"

using integracao::TChamadorPredicaoNCM;
using integracao::TConsultaPredicaoNCM;

bool TNCMResolverService::Resolver(const QString& ATexto, QString& ANCM, QString& AErro)
{
    ANCM.clear();
    AErro.clear();
    if (ATexto.trimmed().isEmpty()) {
        AErro =
            TConsultaPredicaoNCM::Mensagem(integracao::TFalhaPredicaoNCM::TextoVazio, TChamadorPredicaoNCM::Produto);
        return false;
    }
    const QString chave = Chave(ATexto);
    {
        std::lock_guard lk(m_mutex);
        const auto it = FCache.constFind(chave);
        if (it != FCache.constEnd()) {
            ANCM = *it;
            return true;
        }
    }
    // Two threads that miss the same key together both ask the service; the later insert replaces
    // the earlier one.
    QString ncm, erro;
    const bool ok = ConsultarAPI(ATexto, ncm, erro);
    if (ok && !ncm.trimmed().isEmpty()) {
        std::lock_guard lk(m_mutex);
        FCache.insert(chave, ncm);
    }
    ANCM = ncm;
    AErro = erro;
    return ok;
}

bool TNCMResolverService::ConsultarAPI(const QString& texto, QString& ncm, QString& erro)
{
    // Config hands over a copy, so a Configurar during the exchange does not alter it.
    TConsultaPredicaoNCM consulta(Config(), TChamadorPredicaoNCM::Produto);
    {
        std::lock_guard lk(m_mutex);
        m_emCurso.insert(&consulta);
    }
    const integracao::TRespostaPredicaoNCM r = consulta.Consultar(texto);
    {
        // The pointer must leave the set before the local query is destroyed, or Abortar could
        // call a dead object.
        std::lock_guard lk(m_mutex);
        m_emCurso.erase(&consulta);
    }
    ncm = r.ncm;
    erro = r.erro;
    return r.ok;
}

void TNCMResolverService::LimparCache()
{
    std::lock_guard lk(m_mutex);
    FCache.clear();
}

int TNCMResolverService::TamanhoCache() const
{
    std::lock_guard lk(m_mutex);
    return int(FCache.size());
}

void TNCMResolverService::Configurar(integracao::TConfigPredicaoNCM config)
{
    std::lock_guard lk(m_mutex);
    m_config = std::move(config);
}

integracao::TConfigPredicaoNCM TNCMResolverService::Config() const
{
    std::lock_guard lk(m_mutex);
    return m_config;
}

void TNCMResolverService::Abortar()
{
    std::lock_guard lk(m_mutex);
    for (TConsultaPredicaoNCM* c : m_emCurso) c->Abortar();
}

TNCMResolverService& NCMResolver()
{
    static TNCMResolverService instancia;
    return instancia;
}
