/*
 * Translates by walking two parallel lists, where position i of m_codigos belongs with position i
 * of m_textos. Exibir scans for the stored code and Interpretar for either form; in both the first
 * match wins. The four static functions hand out one shared constant list each, built on the first
 * call.
 */
#include "backoffice/os/cadastros/TraducaoCodigo.h"

// The lists must pair up by position: a code without a text would show as an empty string, which
// is what value(i) returns past the end.
TTraducaoCodigo::TTraducaoCodigo(QString rotulo, QStringList codigos, QStringList textos)
    : m_rotulo(std::move(rotulo)), m_codigos(std::move(codigos)), m_textos(std::move(textos))
{
}

QString TTraducaoCodigo::Exibir(const QString& armazenado) const
{
    const QString v = armazenado.trimmed();
    for (int i = 0; i < m_codigos.size(); ++i)
        if (v.compare(m_codigos[i], Qt::CaseInsensitive) == 0) return m_textos.value(i);
    // The value goes back as received, spaces included, not the trimmed copy.
    return armazenado;
}

bool TTraducaoCodigo::Interpretar(const QString& digitado, QString& oCodigo, QString& oMsg) const
{
    const QString t = digitado.trimmed();
    oMsg.clear();
    if (t.isEmpty()) {
        oCodigo.clear();
        return true;
    }
    // With SimNao, "s", "S" and "sim" all give S, while "nao" without the accent equals neither
    // "N" nor "Não" and is refused.
    for (int i = 0; i < m_codigos.size(); ++i)
        if (t.compare(m_codigos[i], Qt::CaseInsensitive) == 0 || t.compare(m_textos.value(i), Qt::CaseInsensitive) == 0) {
            oCodigo = m_codigos[i];
            return true;
        }
    // On refusal oCodigo keeps whatever the caller had in it.
    oMsg = m_rotulo + QStringLiteral(" inválido. Opções: ") + m_textos.join(QStringLiteral(", "));
    return false;
}

const TTraducaoCodigo& TTraducaoCodigo::SimNao()
{
    // A function-local static lives until the program ends, so callers may keep its address, as
    // the type screen's grids do.
    static const TTraducaoCodigo t(QStringLiteral("Valor"), {QStringLiteral("S"), QStringLiteral("N")},
                                   {QStringLiteral("Sim"), QStringLiteral("Não")});
    return t;
}

const TTraducaoCodigo& TTraducaoCodigo::TipoDado()
{
    static const TTraducaoCodigo t(
        QStringLiteral("Tipo do campo"),
        {QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("D"), QStringLiteral("L")},
        {QStringLiteral("Texto"), QStringLiteral("Número"), QStringLiteral("Data"), QStringLiteral("Lista de opções")});
    return t;
}

const TTraducaoCodigo& TTraducaoCodigo::Espelho()
{
    static const TTraducaoCodigo t(QStringLiteral("Funciona como"),
                                   {QStringLiteral("O"), QStringLiteral("A"), QStringLiteral("F"), QStringLiteral("C"),
                                    QStringLiteral("I")},
                                   {QStringLiteral("Orçamento"), QStringLiteral("Em aberto"), QStringLiteral("Concluída"),
                                    QStringLiteral("Cancelada"), QStringLiteral("Faturada")});
    return t;
}

const TTraducaoCodigo& TTraducaoCodigo::EfeitoEstoque()
{
    static const TTraducaoCodigo t(QStringLiteral("Efeito no estoque"),
                                   {QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("E")},
                                   {QStringLiteral("Não movimenta"), QStringLiteral("Baixa estoque"),
                                    QStringLiteral("Estorna (devolve)")});
    return t;
}
