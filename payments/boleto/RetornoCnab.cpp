#include "payments/boleto/RetornoCnab.h"

#include "payments/boleto/ErrosBoleto.h"

namespace boleto {

namespace {

class TLeitura
{
public:
    TLeitura(const QByteArray& l, int n) : m_l(l), m_n(n) {}
    QString Txt(int pos, int tam) const { return QString::fromLatin1(m_l.mid(pos - 1, tam)).trimmed(); }
    QString Bruto(int pos, int tam) const { return QString::fromLatin1(m_l.mid(pos - 1, tam)); }
    qint64 Num(int pos, int tam, const char* campo) const
    {
        const QString t = Txt(pos, tam);
        if (t.isEmpty()) return 0;
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok) recusa(campo, t);
        return v;
    }
    Currency Valor(int pos, int tam, const char* campo) const { return Currency::fromRaw(Num(pos, tam, campo) * 100); }
    QDate Data(int pos, int tam, const char* campo) const
    {
        const QString t = Txt(pos, tam);
        if (t.isEmpty() || t.count(QLatin1Char('0')) == t.size()) return {};
        QDate d = QDate::fromString(t, tam == 8 ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy"));
        if (tam == 6 && d.isValid() && d.year() < 1970) d = d.addYears(100);
        if (!d.isValid()) recusa(campo, t);
        return d;
    }
    [[noreturn]] void recusa(const char* campo, const QString& valor) const
    {
        throw EBoleto(QStringLiteral("Arquivo de retorno, linha %1, campo \"%2\": \"%3\" inválido.")
                          .arg(m_n)
                          .arg(QString::fromUtf8(campo), valor));
    }
    QChar Em(int pos) const { return QLatin1Char(m_l.at(pos - 1)); }

private:
    const QByteArray& m_l;
    int m_n;
};

QList<QByteArray> linhasDe(const QByteArray& conteudo, int& largura)
{
    QList<QByteArray> linhas;
    for (QByteArray l : conteudo.split('\n')) {
        if (l.endsWith('\r')) l.chop(1);
        if (l == "\x1a") l.clear();
        linhas << l;
    }
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty()) linhas.removeLast();
    if (linhas.isEmpty()) throw EBoleto(QStringLiteral("Arquivo de retorno vazio."));
    largura = linhas.first().size();
    if (largura != 240 && largura != 400)
        throw EBoleto(QStringLiteral("Arquivo de retorno, linha 1: %1 caracteres (o layout tem 240 ou 400).").arg(largura));
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas.at(i).size() != largura)
            throw EBoleto(QStringLiteral("Arquivo de retorno, linha %1: %2 caracteres (as demais têm %3).")
                              .arg(i + 1)
                              .arg(linhas.at(i).size())
                              .arg(largura));
    return linhas;
}

QStringList motivos(const QString& campo)
{
    QStringList r;
    for (int i = 0; i + 2 <= campo.size(); i += 2) {
        const QString c = campo.mid(i, 2).trimmed();
        if (!c.isEmpty() && c != QLatin1String("00")) r << c;
    }
    return r;
}

TRetornoArquivo ler240(const QList<QByteArray>& linhas, const TBancoBoleto& banco)
{
    TRetornoArquivo r;
    r.Layout = TLayoutCnab::Cnab240;
    TTituloRetorno* atual = nullptr;
    for (int i = 0; i < linhas.size(); ++i) {
        const TLeitura l(linhas.at(i), i + 1);
        const int numBanco = int(l.Num(1, 3, "Código do banco"));
        if (numBanco != banco.Numero())
            throw EBoleto(QStringLiteral("Arquivo de retorno, linha %1: banco %2, a cobrança está configurada para o banco %3.")
                              .arg(i + 1)
                              .arg(numBanco, 3, 10, QLatin1Char('0'))
                              .arg(banco.Numero(), 3, 10, QLatin1Char('0')));
        const QChar tipo = l.Em(8);
        if (i == 0) {
            if (tipo != QLatin1Char('0') || l.Em(143) != QLatin1Char('2'))
                throw EBoleto(QStringLiteral("Arquivo de retorno, linha 1: não é o header de um arquivo de retorno."));
            r.Banco = numBanco;
            r.InscricaoBeneficiario = l.Txt(19, 14);
            r.Agencia = l.Txt(53, 5);
            r.Conta = l.Txt(59, 12);
            r.DataArquivo = l.Data(144, 8, "Data de geração");
            r.Sequencia = int(l.Num(158, 6, "Sequencial do arquivo"));
            continue;
        }
        if (tipo != QLatin1Char('3')) continue;
        const QChar seg = l.Em(14);
        if (seg == QLatin1Char('T')) {
            TTituloRetorno t;
            t.CodigoOcorrencia = l.Txt(16, 2);
            t.Ocorrencia = OcorrenciaRetorno240(t.CodigoOcorrencia);
            t.NossoNumero = banco.NossoNumeroDe240(l.Bruto(38, 20));
            t.NumeroDocumento = l.Txt(59, 15);
            t.Vencimento = l.Data(74, 8, "Vencimento");
            t.ValorDocumento = l.Valor(82, 15, "Valor nominal");
            t.BancoCobrador = l.Txt(97, 3);
            t.AgenciaCobradora = l.Txt(100, 5);
            t.SeuNumero = l.Txt(106, 25);
            t.InscricaoPagador = l.Txt(134, 15);
            t.NomePagador = l.Txt(149, 40);
            t.ValorTarifa = l.Valor(199, 15, "Valor da tarifa");
            t.Motivos = motivos(l.Bruto(214, 10));
            r.Titulos << t;
            atual = &r.Titulos.last();
        } else if (seg == QLatin1Char('U')) {
            if (!atual) throw EBoleto(QStringLiteral("Arquivo de retorno, linha %1: segmento U sem o segmento T do título.").arg(i + 1));
            atual->ValorJuros = l.Valor(18, 15, "Juros, multa e encargos");
            atual->ValorDesconto = l.Valor(33, 15, "Desconto concedido");
            atual->ValorAbatimento = l.Valor(48, 15, "Abatimento");
            atual->ValorIOF = l.Valor(63, 15, "IOF");
            atual->ValorPago = l.Valor(78, 15, "Valor pago");
            atual->ValorLiquido = l.Valor(93, 15, "Valor líquido");
            atual->ValorOutrasDespesas = l.Valor(108, 15, "Outras despesas");
            atual->ValorOutrosCreditos = l.Valor(123, 15, "Outros créditos");
            atual->DataOcorrencia = l.Data(138, 8, "Data da ocorrência");
            atual->DataCredito = l.Data(146, 8, "Data do crédito");
            atual = nullptr;
        }
    }
    return r;
}

TRetornoArquivo ler400(const QList<QByteArray>& linhas, const TBancoBoleto& banco)
{
    TRetornoArquivo r;
    r.Layout = TLayoutCnab::Cnab400;
    for (int i = 0; i < linhas.size(); ++i) {
        const TLeitura l(linhas.at(i), i + 1);
        const QChar tipo = l.Em(1);
        if (i == 0) {
            if (tipo != QLatin1Char('0') || l.Em(2) != QLatin1Char('2'))
                throw EBoleto(QStringLiteral("Arquivo de retorno, linha 1: não é o header de um arquivo de retorno."));
            const int numBanco = int(l.Num(77, 3, "Código do banco"));
            if (numBanco != banco.Numero())
                throw EBoleto(QStringLiteral("Arquivo de retorno, linha 1: banco %1, a cobrança está configurada para o banco %2.")
                                  .arg(numBanco, 3, 10, QLatin1Char('0'))
                                  .arg(banco.Numero(), 3, 10, QLatin1Char('0')));
            r.Banco = numBanco;
            r.Agencia = l.Txt(27, 4);
            r.Conta = l.Txt(32, 8);
            r.DataArquivo = l.Data(95, 6, "Data de gravação");
            r.Sequencia = int(l.Num(101, 7, "Sequencial do retorno"));
            continue;
        }
        if (tipo != banco.TipoDetalhe400()) continue;
        TTituloRetorno t;
        r.InscricaoBeneficiario = l.Txt(4, 14);
        const QString nn = l.Txt(banco.PosicaoNossoNumero400(), banco.TamanhoNossoNumero400());
        t.NossoNumero = nn;
        t.Motivos = motivos(l.Bruto(87, 2));
        t.CodigoOcorrencia = l.Txt(109, 2);
        t.Ocorrencia = OcorrenciaRetorno400(t.CodigoOcorrencia);
        t.DataOcorrencia = l.Data(111, 6, "Data da ocorrência");
        t.SeuNumero = l.Txt(117, 10);
        t.NumeroDocumento = t.SeuNumero;
        t.Vencimento = l.Data(147, 6, "Vencimento");
        t.ValorDocumento = l.Valor(153, 13, "Valor do título");
        t.BancoCobrador = l.Txt(166, 3);
        t.AgenciaCobradora = l.Txt(169, 4);
        t.DataCredito = l.Data(176, 6, "Data do crédito");
        t.ValorTarifa = l.Valor(182, 7, "Tarifa");
        t.ValorOutrasDespesas = l.Valor(189, 13, "Outras despesas");
        t.ValorIOF = l.Valor(215, 13, "IOF");
        t.ValorAbatimento = l.Valor(228, 13, "Abatimento");
        t.ValorDesconto = l.Valor(241, 13, "Desconto concedido");
        t.ValorPago = l.Valor(254, 13, "Valor recebido");
        t.ValorJuros = l.Valor(267, 13, "Juros de mora");
        t.ValorOutrosCreditos = l.Valor(280, 13, "Outros recebimentos");
        t.ValorLiquido = l.Valor(306, 13, "Valor lançado");
        r.Titulos << t;
    }
    return r;
}

} // namespace

TRetornoArquivo LerRetorno(const QByteArray& conteudo, const TBancoBoleto& banco)
{
    int largura = 0;
    const QList<QByteArray> linhas = linhasDe(conteudo, largura);
    return largura == 240 ? ler240(linhas, banco) : ler400(linhas, banco);
}

} // namespace boleto
