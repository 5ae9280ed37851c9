#pragma once
// One-letter code columns shown and typed as words: a list of codes with their texts, used both
// ways. Display: the trimmed stored value, compared without case with each code, shows its text
// (any other value as stored). Input: the trimmed text, equal without case to a code or to a text,
// stores the code; an empty text stores an empty value; anything else is refused with the list's
// label, " inválido. Opções: " and its texts.
#include <QString>
#include <QStringList>

class TTraducaoCodigo
{
public:
    TTraducaoCodigo(QString rotulo, QStringList codigos, QStringList textos);

    QString Exibir(const QString& armazenado) const;
    // True with oCodigo set; false with oMsg the refusal.
    bool Interpretar(const QString& digitado, QString& oCodigo, QString& oMsg) const;

    const QString& Rotulo() const { return m_rotulo; }
    const QStringList& Codigos() const { return m_codigos; }
    const QStringList& Textos() const { return m_textos; }

    // The lists of the service-order configuration.
    static const TTraducaoCodigo& SimNao();        // S "Sim", N "Não"
    static const TTraducaoCodigo& TipoDado();      // C, N, D, L of the custom fields
    static const TTraducaoCodigo& Espelho();       // O, A, F, C, I of a status
    static const TTraducaoCodigo& EfeitoEstoque(); // N, B, E of a transition

private:
    QString m_rotulo;
    QStringList m_codigos, m_textos;
};
