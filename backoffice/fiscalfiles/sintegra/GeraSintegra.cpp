/*
 * Turns filled record structures into the fixed-width lines of a SINTEGRA file. Each generator
 * appends its fields in record order to a TLinha, whose methods pad, cut or refuse a value, and
 * ends with Final, which checks the total length. A value that cannot be written raises ESintegra
 * with the record and field, so no partial line is returned. The generators keep no state between
 * calls: record 90 depends entirely on the counts the caller passes in.
 */
#include "backoffice/fiscalfiles/sintegra/GeraSintegra.h"

namespace
{
// One line being built: each field appended at its width, or an ESintegra naming the record
// and the field when its value cannot be written there.
class TLinha
{
public:
    // The type opens the line and takes part in its length: "61R" uses three positions, the other
    // types two.
    explicit TLinha(const QString& tipo) : m_tipo(tipo), m_texto(tipo) {}

    [[noreturn]] void Falha(const QString& campo, const QString& motivo) const
    {
        throw ESintegra(QStringLiteral("Registro %1, campo %2: %3").arg(m_tipo, campo, motivo));
    }

    // Rule T.
    void T(const QString& texto, int largura)
    {
        // Text too long is cut without an error, unlike Z, so this rule suits names and
        // descriptions rather than numbers.
        QString t = texto.left(largura);
        // A line break or tab inside a field would split or shift the record.
        for (QChar& c : t)
            if (c.unicode() < 0x20) c = QLatin1Char(' ');
        m_texto += t.leftJustified(largura, QLatin1Char(' '));
    }
    // Rule S.
    void S(const QString& texto, int largura) { T(SemPontuacao(texto), largura); }
    // Rule Z: a longer text does not fit (it is never cut).
    void Z(const QString& campo, const QString& texto, int largura)
    {
        // Zeros fill the left: "1234" at width 6 becomes "001234", and an empty text becomes all
        // zeros.
        if (texto.size() > largura)
            Falha(campo, QStringLiteral("\"%1\" não cabe em %2 posições").arg(texto).arg(largura));
        m_texto += texto.rightJustified(largura, QLatin1Char('0'));
    }
    // Punctuation goes before the width is measured, so "12345-678" fits in 8 positions.
    void SZ(const QString& campo, const QString& texto, int largura) { Z(campo, SemPontuacao(texto), largura); }
    // Keeps the last six characters, so a longer note number is not refused: "1234567" is written
    // as "234567".
    void R6(const QString& campo, const QString& texto) { Z(campo, texto.right(6), 6); }
    // Rule D.
    void D(const QString& campo, const QDate& data)
    {
        // An invalid date would format as an empty text and shorten the line by eight positions,
        // so it is stopped here under its field name.
        if (!data.isValid()) Falha(campo, QStringLiteral("data não informada"));
        m_texto += data.toString(QStringLiteral("yyyyMMdd"));
    }
    // Rule V: hundredths.
    void V(const QString& campo, const Currency& valor, int largura) { Numero(campo, valor, 2, largura); }
    // Rule Q: thousandths.
    void Q(const QString& campo, const Currency& valor, int largura) { Numero(campo, valor, 3, largura); }
    void B(int largura) { m_texto += QString(largura, QLatin1Char(' ')); }
    // Appends without padding or checks; the caller must supply text that already has its exact
    // width.
    void Literal(const QString& texto) { m_texto += texto; }

    int Tamanho() const { return int(m_texto.size()); }
    QString Final() const
    {
        // Last guard on the layout: a wrong width anywhere above would shift the fields after it,
        // so such a line is refused instead of returned.
        if (m_texto.size() != Sintegra::TamanhoRegistro)
            throw ESintegra(QStringLiteral("Registro %1 com %2 posições em vez de %3")
                                .arg(m_tipo)
                                .arg(m_texto.size())
                                .arg(Sintegra::TamanhoRegistro));
        return m_texto;
    }

    static QString SemPontuacao(const QString& texto)
    {
        QString r;
        r.reserve(texto.size());
        for (const QChar c : texto)
            if (!QStringView(u" (),-./").contains(c)) r += c;
        return r;
    }

private:
    void Numero(const QString& campo, const Currency& valor, int casas, int largura)
    {
        // The field has no place for a sign, so a negative value is an error instead of losing its
        // minus.
        if (valor < Currency())
            Falha(campo, QStringLiteral("valor negativo (%1) não é aceito").arg(valor.toString(casas)));
        // Rounding first makes the division exact, as raw counts ten-thousandths. With two places
        // 12.3456 becomes 12.35, raw 123500, and 1235 is written; with three places it becomes
        // 12.346 and 12346 is written. The decimal point is never written, only implied by the
        // field.
        const Currency r = valor.roundTo(casas);
        const qint64 unidades = r.raw() / (casas == 2 ? 100 : 10);
        const QString digitos = QString::number(unidades);
        if (digitos.size() > largura)
            Falha(campo, QStringLiteral("o valor %1 não cabe em %2 posições").arg(r.toString(casas)).arg(largura));
        m_texto += digitos.rightJustified(largura, QLatin1Char('0'));
    }

    QString m_tipo;
    QString m_texto;
};

// Rule T over a text that must fit its width exactly (single-letter codes).
void Codigo(TLinha& l, const QString& campo, const QString& texto, int largura)
{
    // A code too long is an error, since cutting it could turn it into another valid code; a
    // missing one is padded with a blank.
    if (texto.size() > largura)
        l.Falha(campo, QStringLiteral("\"%1\" não cabe em %2 posições").arg(texto).arg(largura));
    l.T(texto, largura);
}
} // namespace

QString GeraRegistro10(const TRegistro10& r)
{
    TLinha l(QStringLiteral("10"));
    l.SZ(QStringLiteral("CNPJ"), r.CNPJ, 14);
    l.S(r.IE, 14);
    l.T(r.RazaoSocial, 35);
    l.T(r.Municipio, 30);
    l.T(r.UF, 2);
    // Filled with zeros by hand because T pads with blanks on the right; an empty fax becomes ten
    // zeros.
    l.T(TLinha::SemPontuacao(r.Fax).rightJustified(10, QLatin1Char('0')), 10);
    l.D(QStringLiteral("DataInicial"), r.DataInicial);
    l.D(QStringLiteral("DataFinal"), r.DataFinal);
    Codigo(l, QStringLiteral("CodConvenio"), r.CodConvenio, 1);
    Codigo(l, QStringLiteral("CodNatureza"), r.CodNatureza, 1);
    Codigo(l, QStringLiteral("CodFinalidade"), r.CodFinalidade, 1);
    return l.Final();
}

QString GeraRegistro11(const TRegistro11& r)
{
    TLinha l(QStringLiteral("11"));
    l.T(r.Logradouro, 34);
    // A number written "S/N" or "123-A" keeps its digits only: the field is numeric.
    QString numero;
    for (const QChar c : r.Numero)
        if (c.isDigit()) numero += c;
    // With no digits at all, as in "S/N", the field is "00000"; more than five digits raise an
    // error.
    l.Z(QStringLiteral("Numero"), numero, 5);
    l.T(r.Complemento, 22);
    l.T(r.Bairro, 15);
    l.SZ(QStringLiteral("CEP"), r.CEP, 8);
    l.T(r.Contato, 28);
    l.SZ(QStringLiteral("Telefone"), r.Telefone, 12);
    return l.Final();
}

namespace
{
// Fields 2 to 10 of records 50 and 53.
template<typename R>
void CabecalhoNota(TLinha& l, const R& r)
{
    // A template because the two records are separate types that share these member names. With
    // the type these fields fill 56 positions, so each record has 70 left to complete.
    l.SZ(QStringLiteral("CNPJ"), r.CNPJ, 14);
    l.S(r.IE, 14);
    l.D(QStringLiteral("Data"), r.Data);
    l.T(r.UF, 2);
    l.Z(QStringLiteral("Modelo"), r.Modelo, 2);
    l.T(r.Serie.trimmed(), 3);
    l.R6(QStringLiteral("Numero"), r.Numero);
    l.S(r.CFOP, 4);
    Codigo(l, QStringLiteral("Emitente"), r.Emitente, 1);
}
} // namespace

QString GeraRegistro50(const TRegistro50& r)
{
    TLinha l(QStringLiteral("50"));
    CabecalhoNota(l, r);
    l.V(QStringLiteral("ValorTotal"), r.ValorTotal, 13);
    l.V(QStringLiteral("BaseICMS"), r.BaseICMS, 13);
    l.V(QStringLiteral("ValorICMS"), r.ValorICMS, 13);
    l.V(QStringLiteral("Isenta"), r.Isenta, 13);
    l.V(QStringLiteral("Outras"), r.Outras, 13);
    // The rate uses the same two implied decimals as the amounts: 18% is written "1800".
    l.V(QStringLiteral("Aliquota"), r.Aliquota, 4);
    Codigo(l, QStringLiteral("Situacao"), r.Situacao, 1);
    return l.Final();
}

QString GeraRegistro53(const TRegistro53& r)
{
    TLinha l(QStringLiteral("53"));
    CabecalhoNota(l, r);
    l.V(QStringLiteral("BaseST"), r.BaseST, 13);
    l.V(QStringLiteral("ICMSRetido"), r.ICMSRetido, 13);
    l.V(QStringLiteral("Despesas"), r.Despesas, 13);
    Codigo(l, QStringLiteral("Situacao"), r.Situacao, 1);
    Codigo(l, QStringLiteral("CodAntecipacao"), r.CodAntecipacao, 1);
    // The type, note fields, three amounts and two codes reach 97 positions; these 29 blanks
    // complete the 126.
    l.B(29);
    return l.Final();
}

QString GeraRegistro54(const TRegistro54& r)
{
    TLinha l(QStringLiteral("54"));
    l.SZ(QStringLiteral("CNPJ"), r.CNPJ, 14);
    l.Z(QStringLiteral("Modelo"), r.Modelo, 2);
    l.T(r.Serie, 3);
    l.R6(QStringLiteral("Numero"), r.Numero);
    l.S(r.CFOP, 4);
    // A three-character CSOSN takes the place of the CST; with any other length the CST is
    // written.
    l.T(r.CSOSN.size() == 3 ? r.CSOSN : r.CST, 3);
    bool ok = false;
    // The item is converted to a number first, so surrounding blanks and leading zeros do not
    // matter: " 07 " is written "007". Text that is not a whole number is refused.
    const qint64 item = r.Item.trimmed().toLongLong(&ok);
    if (!ok) l.Falha(QStringLiteral("Item"), QStringLiteral("\"%1\" não é um número inteiro").arg(r.Item));
    l.Literal(QString::number(item).rightJustified(3, QLatin1Char('0')).left(3));
    // Item numbers above 990 leave the product code blank; item 990 still carries it.
    l.T(item > 990 ? QString() : r.CodProduto, 14);
    l.Q(QStringLiteral("Quantidade"), r.Quantidade, 11);
    l.V(QStringLiteral("ValorProduto"), r.ValorProduto, 12);
    l.V(QStringLiteral("Desconto"), r.Desconto, 12);
    l.V(QStringLiteral("BaseICMS"), r.BaseICMS, 12);
    l.V(QStringLiteral("BaseST"), r.BaseST, 12);
    l.V(QStringLiteral("ValorIPI"), r.ValorIPI, 12);
    l.V(QStringLiteral("Aliquota"), r.Aliquota, 4);
    return l.Final();
}

QString GeraRegistro61(const TRegistro61& r)
{
    TLinha l(QStringLiteral("61"));
    // These blanks fill the 28 positions that records 50 and 54-style headers would give to a
    // taxpayer's identification.
    l.B(28);
    l.D(QStringLiteral("Data"), r.Data);
    l.Z(QStringLiteral("Modelo"), r.Modelo, 2);
    l.T(r.Serie, 3);
    l.T(r.Subserie, 2);
    // Short numbers are filled with zeros and long ones keep their last six characters, for both
    // ends of the range.
    l.Literal(r.NumeroInicial.rightJustified(6, QLatin1Char('0')).right(6));
    l.Literal(r.NumeroFinal.rightJustified(6, QLatin1Char('0')).right(6));
    l.V(QStringLiteral("ValorTotal"), r.ValorTotal, 13);
    l.V(QStringLiteral("BaseICMS"), r.BaseICMS, 13);
    // One position narrower than the amounts around it; giving it their width would make Final
    // refuse the line.
    l.V(QStringLiteral("ValorICMS"), r.ValorICMS, 12);
    l.V(QStringLiteral("Isenta"), r.Isenta, 13);
    l.V(QStringLiteral("Outras"), r.Outras, 13);
    l.V(QStringLiteral("Aliquota"), r.Aliquota, 4);
    l.B(1);
    return l.Final();
}

QString GeraRegistro61R(const TRegistro61R& r)
{
    TLinha l(QStringLiteral("61R"));
    // Six positions in the order the caller wrote them: the text is only zero-filled, not read as
    // a date.
    l.Z(QStringLiteral("MesAno"), r.MesAno, 6);
    l.T(r.CodProduto, 14);
    l.Q(QStringLiteral("Quantidade"), r.Quantidade, 13);
    l.V(QStringLiteral("ValorBruto"), r.ValorBruto, 16);
    l.V(QStringLiteral("BaseICMS"), r.BaseICMS, 16);
    l.V(QStringLiteral("Aliquota"), r.Aliquota, 4);
    l.B(54);
    return l.Final();
}

Currency ValorRegistro74(const Currency& custoUnitario, const Currency& /*saldo*/)
{
    return custoUnitario;
}

QString GeraRegistro74(const TRegistro74& r)
{
    TLinha l(QStringLiteral("74"));
    l.D(QStringLiteral("Data"), r.Data);
    l.T(QString::number(r.CodProduto), 14);
    l.Q(QStringLiteral("Quantidade"), r.Quantidade, 13);
    l.V(QStringLiteral("Valor"), r.Valor, 13);
    Codigo(l, QStringLiteral("CodPosse"), r.CodPosse, 1);
    // Written without removing punctuation, so the caller must pass bare digits: a formatted CNPJ
    // has 18 characters and would be refused. An empty one becomes 14 zeros.
    l.Z(QStringLiteral("CNPJPossuidor"), r.CNPJPossuidor, 14);
    l.T(r.IEPossuidor, 14);
    l.T(r.UFPossuidor, 2);
    l.B(45);
    return l.Final();
}

QString GeraRegistro75(const TRegistro75& r)
{
    TLinha l(QStringLiteral("75"));
    l.D(QStringLiteral("DataInicial"), r.DataInicial);
    l.D(QStringLiteral("DataFinal"), r.DataFinal);
    l.T(r.CodProduto, 14);
    l.T(r.NCM, 8);
    l.T(r.Descricao.trimmed(), 53);
    l.T(r.Unidade, 6);
    // Five positions allow a full 100%, written "10000". The ICMS rate below has four, so its
    // highest value is 99.99.
    l.V(QStringLiteral("AliqIPI"), r.AliqIPI, 5);
    l.V(QStringLiteral("AliqICMS"), r.AliqICMS, 4);
    l.V(QStringLiteral("Reducao"), r.Reducao, 5);
    l.V(QStringLiteral("BaseST"), r.BaseST, 13);
    return l.Final();
}

QStringList GeraRegistro90(const TRegistro90& r)
{
    // Both possible lines start with the same identification, 30 positions counting the type.
    auto inicio = [&r] {
        TLinha l(QStringLiteral("90"));
        l.SZ(QStringLiteral("CNPJ"), r.CNPJ, 14);
        l.S(r.IE, 14);
        return l;
    };
    // The last position holds the number of record 90 lines, so blanks run up to the one before
    // it. The totals line has 40 positions filled, takes 85 blanks and ends with the digit, 126 in
    // all.
    auto fechar = [](TLinha& l, int linhas90) {
        if (l.Tamanho() > Sintegra::TamanhoRegistro - 1) l.Falha(QStringLiteral("Totais"), QStringLiteral("linha longa demais"));
        l.B(Sintegra::TamanhoRegistro - 1 - l.Tamanho());
        l.Literal(QString::number(linhas90));
        return l.Final();
    };
    // A negative count is refused, as it would quietly lower the general total.
    for (const qint64 q : {r.Qtd50, r.Qtd53, r.Qtd54, r.Qtd61, r.Qtd61R, r.Qtd74, r.Qtd75})
        if (q < 0) throw ESintegra(QStringLiteral("Registro 90, campo Totais: quantidade negativa"));

    TLinha contagem = inicio();
    bool algum = false;
    auto tipo = [&](const char* t, qint64 q) {
        // Types without records are left out of the line, and algum stays false if none is
        // written.
        if (q <= 0) return;
        contagem.Literal(QLatin1String(t));
        contagem.Z(QStringLiteral("Total %1").arg(QLatin1String(t)), QString::number(q), 8);
        algum = true;
    };
    tipo("50", r.Qtd50);
    tipo("53", r.Qtd53);
    tipo("54", r.Qtd54);
    // 61 and 61R are reported together under type 61: 5 and 3 records give "00000008".
    if (r.Qtd61 > 0) tipo("61", r.Qtd61 + r.Qtd61R);
    tipo("74", r.Qtd74);
    tipo("75", r.Qtd75);

    // The number of lines must be settled before the total, because record 90 counts itself: a
    // file without counted types has only the totals line.
    const int linhas90 = algum ? 2 : 1;
    // The fixed 2 stands for records 10 and 11, one of each. With 10 records 50 and 20 records 54
    // the total is 30 + 2 + 2 = 34.
    const qint64 total = r.Qtd50 + r.Qtd53 + r.Qtd54 + r.Qtd61 + r.Qtd61R + r.Qtd74 + r.Qtd75 + 2 + linhas90;
    TLinha totais = inicio();
    totais.Literal(QStringLiteral("99"));
    totais.Z(QStringLiteral("Total 99"), QString::number(total), 8);

    QStringList linhas;
    // The counts by type come before the general total, and both lines end with the same linhas90.
    if (algum) linhas << fechar(contagem, linhas90);
    linhas << fechar(totais, linhas90);
    return linhas;
}
